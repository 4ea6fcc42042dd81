# The staging directory: everything is written beside the output under a hidden name
# that no tool takes for a finished tree, and renamed to the output only when complete.
# A failure or an interrupt (SIGINT) removes it in main; a process killed outright
# (SIGTERM, SIGHUP, SIGKILL) cannot, so a guard does: a shell that reads a pipe only this
# process holds open and, when the pipe closes without the word "keep" (the process
# ended without finishing its business), removes the hidden directory. It ignores the
# signals a terminal sends to the whole group, so Ctrl-C reaches R and not it. A SIGKILL
# to the whole group ends the guard too: the next import into the same folder removes
# what is left.

stagingDir <- function(out) {
  parent <- dirname(out)
  removeAbandoned(parent)
  staging <- file.path(parent, sprintf(".%s.partial-%d", basename(out), Sys.getpid()))
  # The guard first: the directory never exists unguarded once R runs.
  guard <- sprintf("trap '' INT TERM HUP QUIT; word=$(cat); [ \"$word\" = keep ] || rm -rf -- %s", shQuote(staging))
  stagingGuard <<- pipe(sprintf("exec sh -c %s >/dev/null 2>&1", shQuote(guard)), "w")
  # The script has made it already, with R's temporary directory inside, where it could.
  if (!identical(launcherStaging(), staging) && !dir.create(staging)) {
    releaseGuard()
    fail(quoted(staging), ": cannot be created")
  }
  staging
}

# The directory the concord-import script made for this process before R started (R's
# temporary directory is inside it), or NULL.
launcherStaging <- function() {
  dir <- Sys.getenv("CONCORD_IMPORT_STAGING")
  if (nzchar(dir) && endsWith(dir, sprintf(".partial-%d", Sys.getpid())) && dir.exists(dir)) dir else NULL
}

# Removes the staging directories in `parent` whose import is gone: killed outright with
# its guard (SIGKILL to the whole process group, as a job scheduler or a container stop
# sends it), or before its guard started.
removeAbandoned <- function(parent) {
  names <- list.files(parent, pattern = "^[.].*[.]partial-[0-9]+$", all.files = TRUE, no.. = TRUE)
  for (name in names) {
    pid <- sub(".*[.]partial-", "", name)
    path <- file.path(parent, name)
    if (pid == Sys.getpid() || dir.exists(file.path("/proc", pid)) || !dir.exists(path) || nzchar(Sys.readlink(path))) next
    unlink(path, recursive = TRUE)
    note("removed ", quoted(path), ", left by an import (process ", pid, ") that was stopped")
  }
}

stagingGuard <- NULL

# Tells the guard that the directory is renamed or removed already.
releaseGuard <- function() {
  if (is.null(stagingGuard)) return(invisible())
  writeLines("keep", stagingGuard)
  close(stagingGuard)
  stagingGuard <<- NULL
}
