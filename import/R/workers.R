# Independent work over the cores: the items shared out among worker processes, every
# jobs-th item to one worker, each worker taking its items in order. As many workers as
# CONCORD_JOBS says (a whole number from 1 to 1024, as for the C++ tools), else one per
# core; one job runs the items in this process, as before. A failure is that of the
# first item in order that failed, whatever the order the workers met theirs in, so a
# run fails as one job would.
#
# A worker is a new R of its own (Rscript on these modules), not a fork of this one: a
# forked R copies, page by page, every page of this session its collector goes over,
# and two forks ran no faster than one process here. The work and the results pass
# through files in the session's temporary directory, inside the staging directory.

# A worker's start (R, its packages and these modules) costs about what a table does:
# a worker takes at least this many items.
itemsPerWorker <- 4

importJobs <- function() {
  text <- Sys.getenv("CONCORD_JOBS")
  if (text == "") return(max(1L, parallel::detectCores(logical = TRUE), na.rm = TRUE))
  if (!grepl("^[0-9]{1,4}$", text) || as.integer(text) < 1 || as.integer(text) > 1024) {
    fail("CONCORD_JOBS must be a whole number from 1 to 1024, not ", quoted(text))
  }
  as.integer(text)
}

# f over the items, for what it does; f must not write notes (the workers share standard
# error) and reaches the data of its run only through its closure, which goes to the
# workers whole. With `fold`, a function of what was gathered so far (NULL at first)
# and a value of f, each worker folds its items' values, and the workers' gatherings are
# folded in turn: the value is f's values folded in some order, so fold must not care
# about the order, and what it gathers must be of the kind of f's values. A worker
# then holds what it has gathered, not all its values.
inWorkers <- function(items, f, fold = function(gathered, value) NULL) {
  jobs <- min(importJobs(), length(items) %/% itemsPerWorker)
  if (jobs <= 1) {
    results <- list(shareOfItems(items, seq_along(items), f, fold))
  } else {
    place <- tempfile("workers-")
    dir.create(place)
    on.exit(unlink(place, recursive = TRUE))
    task <- file.path(place, "task")
    saveRDS(list(items = items, f = f, fold = fold), task, compress = FALSE)
    out <- file.path(place, seq_len(jobs))
    rscript <- file.path(R.home("bin"), "Rscript")
    workers <- lapply(seq_len(jobs), function(w) {
      pipe(paste(shQuote(rscript), "--vanilla -e", shQuote(workerScript), shQuote(task), w, jobs,
                 shQuote(out[w]), "2>/dev/null"), "r")
    })
    # Each pipe reaches its end when its worker does.
    status <- vapply(workers, function(w) {
      readLines(w)
      as.integer(close(w))
    }, 1L)
    # Ctrl-C reaches the workers too: one that ends by it (its R, or the shell that
    # started it, killed by SIGINT) ends the import as interrupted.
    if (any(status == 130 * 256 | status %% 128 == 2)) signalCondition(structure(class = c("interrupt", "condition"), list()))
    results <- lapply(out, function(path) if (file.exists(path)) readRDS(path))
    if (!all(vapply(results, is.list, TRUE))) fail("a worker process ended without its result")
  }
  failed <- Filter(function(r) !is.null(r$failed), results)
  if (length(failed)) stop(failed[[which.min(vapply(failed, `[[`, 1, "failed"))]]$error)
  Reduce(function(a, r) if (is.null(r$gathered)) a else fold(a, r$gathered), results, NULL)
}

# The items `which` of f, in order, folded; at the first failure, its item and error.
shareOfItems <- function(items, which, f, fold) {
  gathered <- NULL
  for (k in which) {
    value <- tryCatch(f(items[[k]]), error = function(e) structure(list(e), class = "failedItem"))
    if (inherits(value, "failedItem")) return(list(failed = k, error = value[[1]]))
    gathered <- fold(gathered, value)
  }
  list(gathered = gathered)
}

# What R runs in a worker: the session as launch makes it, then its share of the task.
# Any failure outside the items, or an interrupt, is the worker's end without a result
# and without a word: the importer speaks for it.
workerScript <- '
tryCatch({
  for (package in c("datasets", "utils", "grDevices", "graphics", "stats", "methods")) {
    library(package, character.only = TRUE)
  }
  for (module in sort(list.files(Sys.getenv("CONCORD_IMPORT_MODULES"), "[.]R$", full.names = TRUE))) {
    sys.source(module, envir = globalenv())
  }
  runWorker(commandArgs(TRUE))
}, error = function(e) quit(status = 1, save = "no"), interrupt = function(e) quit(status = 130, save = "no"))'

runWorker <- function(args) {
  sessionSettings()
  task <- readRDS(args[1])
  w <- as.integer(args[2])
  jobs <- as.integer(args[3])
  result <- shareOfItems(task$items, seq(w, length(task$items), by = jobs), task$f, task$fold)
  saveRDS(result, paste0(args[4], ".part"), compress = FALSE)
  file.rename(paste0(args[4], ".part"), args[4])
}
