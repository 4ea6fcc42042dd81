# The run as a whole: the output written beside its final place under a hidden name,
# renamed when complete and removed on any failure.

main <- function(args) {
  staging <- NULL
  status <- tryCatch({
    o <- parseArgs(args)
    out <- sub("/+$", "", o$out)
    if (file.exists(out)) fail(out, ": exists already; remove it or name another output")
    parent <- dirname(out)
    if (!dir.exists(parent)) fail(parent, ": no such directory")
    # Everything is written beside the output under a name that no tool takes for a
    # finished tree, and renamed to it only when complete.
    staging <- file.path(parent, sprintf(".%s.partial-%d", basename(out), Sys.getpid()))
    if (!dir.create(staging)) fail(staging, ": cannot be created")
    n <- run(o, staging)
    if (!file.rename(staging, out)) fail(out, ": cannot rename ", staging, " to it")
    staging <- NULL
    note("wrote ", n, " test result files into ", out)
    0
  }, error = function(e) {
    msg <- conditionMessage(e)
    if (!inherits(e, "importFailure")) msg <- paste("unexpected failure:", msg)
    cat("concord-import: ", msg, "\n", sep = "", file = stderr())
    1
  })
  if (!is.null(staging)) unlink(staging, recursive = TRUE)
  quit(status = status, save = "no")
}
