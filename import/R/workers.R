# Independent work over the cores: each item in a forked worker process (R's parallel
# package), results in the items' order. As many workers as CONCORD_JOBS says (a whole
# number from 1 to 1024, as for the C++ tools), else one per core; one job runs the items
# in this process, as before. A failure is that of the first item in order that failed,
# whatever the order the workers met theirs in, so a run fails as one job would.

importJobs <- function() {
  text <- Sys.getenv("CONCORD_JOBS")
  if (text == "") return(max(1L, parallel::detectCores(logical = TRUE), na.rm = TRUE))
  if (!grepl("^[0-9]{1,4}$", text) || as.integer(text) < 1 || as.integer(text) > 1024) {
    fail("CONCORD_JOBS must be a whole number from 1 to 1024, not ", quoted(text))
  }
  as.integer(text)
}

# lapply(items, f) over the workers. f's notes and output must wait for its result: the
# workers share standard error.
inWorkers <- function(items, f) {
  jobs <- min(importJobs(), length(items))
  if (jobs <= 1) return(lapply(items, f))
  caught <- parallel::mclapply(items, function(x) {
    tryCatch(list(value = f(x)), error = function(e) list(error = e))
  }, mc.cores = jobs, mc.preschedule = TRUE)
  for (r in caught) {
    # A worker that died (killed, out of memory) leaves no result or a try-error.
    if (inherits(r, "try-error") || is.null(r) || !is.list(r)) fail("a worker process ended without its result")
    if (!is.null(r$error)) stop(r$error)
  }
  lapply(caught, `[[`, "value")
}
