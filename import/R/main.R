# The run as a whole: the output written into the staging directory, renamed when
# complete and removed on any failure or interrupt.

# The session's settings, in the importer and in its workers.
sessionSettings <- function() {
  # Texts are bytes, as concord and tabulate read them, and sort in byte order.
  invisible(Sys.setlocale("LC_COLLATE", "C"))
  invisible(Sys.setlocale("LC_CTYPE", "C"))
  # The modules run once per import, vectorized: compiling them on first use costs more
  # than it saves.
  invisible(compiler::enableJIT(0))
}

# Called by the concord-import script once the modules are sourced.
launch <- function(args) {
  sessionSettings()
  for (package in c("limma", "data.table")) {
    if (!requireNamespace(package, quietly = TRUE)) {
      debian <- c(limma = "r-bioc-limma", data.table = "r-cran-data.table")[[package]]
      unlink(launcherStaging(), recursive = TRUE)
      cat("concord-import: R's ", package, " package is missing (Debian: ", debian, ")\n", sep = "", file = stderr())
      quit(status = 1, save = "no")
    }
  }
  main(args)
}

main <- function(args) {
  # Until the output is known, the directory the script made for R's temporary files.
  staging <- launcherStaging()
  status <- tryCatch({
    o <- parseArgs(args)
    out <- sub("/+$", "", o$out)
    if (o$into) checkInto(out)
    else if (file.exists(out)) fail(quoted(out), ": exists already; remove it or name another output")
    parent <- dirname(out)
    if (!dir.exists(parent)) fail(quoted(parent), ": no such directory")
    staging <- stagingDir(out)
    n <- (if (o$tables) runTables else run)(o, staging)
    # R's temporary directory is not part of the output.
    unlink(tempdir(), recursive = TRUE)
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
  # A directory the script made that is not the staging directory (a name it could not
  # foresee): R's temporary files only.
  if (!is.null(launcherStaging()) && !identical(launcherStaging(), staging)) unlink(launcherStaging(), recursive = TRUE)
  quit(status = status, save = "no")
}
