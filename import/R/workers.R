# Independent work over the cores: the items shared out among forked worker processes
# (R's parallel package), every jobs-th item to one worker, each worker taking its items
# in order. As many workers as CONCORD_JOBS says (a whole number from 1 to 1024, as for
# the C++ tools), else one per core; one job runs the items in this process, as before.
# A failure is that of the first item in order that failed, whatever the order the
# workers met theirs in, so a run fails as one job would.

importJobs <- function() {
  text <- Sys.getenv("CONCORD_JOBS")
  if (text == "") return(max(1L, parallel::detectCores(logical = TRUE), na.rm = TRUE))
  if (!grepl("^[0-9]{1,4}$", text) || as.integer(text) < 1 || as.integer(text) > 1024) {
    fail("CONCORD_JOBS must be a whole number from 1 to 1024, not ", quoted(text))
  }
  as.integer(text)
}

# f over the items, for what it does; f's notes and output must wait for the end: the
# workers share standard error. With `fold`, a function of what was gathered so far
# (NULL at first) and a value of f, each worker folds its items' values, and the
# workers' gatherings are folded in turn: the value is f's values folded in some
# order, so fold must not care about the order, and what it gathers must be of the
# kind of f's values. A worker then holds what it has gathered, not all its values.
inWorkers <- function(items, f, fold = function(gathered, value) NULL) {
  jobs <- min(importJobs(), length(items))
  share <- function(which) {
    gathered <- NULL
    for (k in which) {
      value <- tryCatch(f(items[[k]]), error = function(e) structure(list(e), class = "failedItem"))
      if (inherits(value, "failedItem")) return(list(failed = k, error = value[[1]]))
      gathered <- fold(gathered, value)
    }
    list(gathered = gathered)
  }
  if (jobs <= 1) {
    results <- list(share(seq_along(items)))
  } else {
    results <- parallel::mclapply(seq_len(jobs), function(w) share(seq(w, length(items), by = jobs)),
                                  mc.cores = jobs, mc.preschedule = FALSE)
    # A worker that died (killed, out of memory) leaves no result or a try-error.
    if (!all(vapply(results, function(r) is.list(r) && !inherits(r, "try-error"), TRUE))) {
      fail("a worker process ended without its result")
    }
  }
  failed <- Filter(function(r) !is.null(r$failed), results)
  if (length(failed)) stop(failed[[which.min(vapply(failed, `[[`, 1, "failed"))]]$error)
  Reduce(function(a, r) if (is.null(r$gathered)) a else fold(a, r$gathered), results, NULL)
}
