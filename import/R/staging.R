# The staging directory: everything is written beside the output under a hidden name
# that no tool takes for a finished tree, and renamed to the output only when complete.
# A failure or an interrupt (SIGINT) removes it in main; a process killed outright
# (SIGTERM, SIGHUP, SIGKILL) cannot, so a guard does: a shell that reads a pipe only this
# process holds open and, when the pipe closes without the word "keep" (the process
# ended without finishing its business), removes the hidden directory. It ignores the
# signals a terminal sends to the whole group, so Ctrl-C reaches R and not it.

stagingDir <- function(out) {
  parent <- dirname(out)
  staging <- file.path(parent, sprintf(".%s.partial-%d", basename(out), Sys.getpid()))
  # The guard first: the directory never exists unguarded.
  guard <- sprintf("trap '' INT TERM HUP QUIT; word=$(cat); [ \"$word\" = keep ] || rm -rf -- %s", shQuote(staging))
  stagingGuard <<- pipe(sprintf("exec sh -c %s >/dev/null 2>&1", shQuote(guard)), "w")
  if (!dir.create(staging)) {
    releaseGuard()
    fail(quoted(staging), ": cannot be created")
  }
  staging
}
stagingGuard <- NULL

# Tells the guard that the directory is renamed or removed already.
releaseGuard <- function() {
  if (is.null(stagingGuard)) return(invisible())
  writeLines("keep", stagingGuard)
  close(stagingGuard)
  stagingGuard <<- NULL
}
