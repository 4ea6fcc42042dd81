# The staging directory: everything is written beside the output under a hidden name
# that no tool takes for a finished tree, and renamed to the output only when complete.
# A failure or an interrupt (SIGINT) removes it in main; a process killed outright
# (SIGTERM, SIGHUP, SIGKILL) cannot, so a guard does: a shell that waits on a pipe only
# this process holds open and, once the pipe closes (at any exit), removes the hidden
# directory if it is still there. It ignores the signals a terminal sends to the whole
# group, so Ctrl-C reaches R and not it.

stagingDir <- function(out) {
  parent <- dirname(out)
  staging <- file.path(parent, sprintf(".%s.partial-%d", basename(out), Sys.getpid()))
  if (!dir.create(staging)) fail(quoted(staging), ": cannot be created")
  guard <- sprintf("trap '' INT TERM HUP QUIT; cat >/dev/null; rm -rf -- %s", shQuote(staging))
  stagingGuard <<- pipe(sprintf("exec sh -c %s >/dev/null 2>&1", shQuote(guard)), "w")
  staging
}
stagingGuard <- NULL
