# Messages: every failure of the input is one importFailure, caught once in main and
# shown as "concord-import: message" with exit status 1; notes go to stderr as they come.

fail <- function(...) {
  stop(structure(class = c("importFailure", "error", "condition"),
                 list(message = paste0(...), call = NULL)))
}
at <- function(file, line) sprintf("%s:%d: ", file, line)
quoted <- function(x) paste0("\"", x, "\"")
note <- function(...) cat("concord-import: ", ..., "\n", sep = "", file = stderr())
