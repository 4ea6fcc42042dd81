# The run as a whole: the output written into the staging directory, renamed when
# complete and removed on any failure or interrupt.

main <- function(args) {
  staging <- NULL
  status <- tryCatch({
    o <- parseArgs(args)
    out <- sub("/+$", "", o$out)
    if (o$into) checkInto(out)
    else if (file.exists(out)) fail(quoted(out), ": exists already; remove it or name another output")
    parent <- dirname(out)
    if (!dir.exists(parent)) fail(quoted(parent), ": no such directory")
    staging <- stagingDir(out)
    n <- (if (o$tables) runTables else run)(o, staging)
    if (o$into) {
      mergeInto(out, staging)
      replaceWith(out, staging)
    } else if (!file.rename(staging, out)) fail(quoted(out), ": cannot rename ", quoted(staging), " to it")
    staging <- NULL
    note("wrote ", n, " test result files into ", quoted(out))
    0
  }, error = function(e) {
    msg <- conditionMessage(e)
    if (!inherits(e, "importFailure")) msg <- paste("unexpected failure:", quoted(msg))
    cat("concord-import: ", msg, "\n", sep = "", file = stderr())
    1
  }, interrupt = function(e) {
    cat("concord-import: interrupted\n", file = stderr())
    130
  })
  # Stopped before the directory's name was known here, the guard is left to remove it.
  if (status == 0 || !is.null(staging)) {
    if (!is.null(staging)) unlink(staging, recursive = TRUE)
    releaseGuard()
  }
  quit(status = status, save = "no")
}
