# Matrices of probe ids and one column per sample (values or detection calls), read with
# data.table::fread where the file is plainly well formed: the cells parsed in C, the
# values kept as one numeric matrix. Whatever fread would read otherwise than the line
# reader (parseTable) returns NULL here, and the caller reads the lines, which names the
# fault with its file and line. fread's numbers are correctly rounded.

# A block (as block() makes) or a calls matrix from the text bytes of a matrix file, or
# NULL. kind: "values" or "calls".
freadMatrix <- function(bytes, path, kind) {
  rows <- dataRows(bytes)
  if (is.null(rows)) return(NULL)
  header <- splitCells(sub("\r$", "", rawToChar(bytes[seq_len(rows$headerEnd)])))[[1]]
  n <- length(header)
  if (n < 2) return(NULL)
  failed <- FALSE
  stopped <- function(e) {
    failed <<- TRUE
    NULL
  }
  # A plain file is read again from the disk, which saves holding its text beside its bytes.
  input <- if (is.null(attr(bytes, "file"))) list(text = rawToChar(bytes)) else list(file = attr(bytes, "file"))
  read <- function(...) do.call(data.table::fread, c(input, list(...)))
  dt <- withCallingHandlers(
    tryCatch(read(sep = "\t", header = FALSE, skip = 1, quote = "",
                               colClasses = c("character", rep(if (kind == "values") "double" else "character", n - 1)),
                               na.strings = if (kind == "values") missingText else NULL, strip.white = FALSE,
                               fill = FALSE, blank.lines.skip = FALSE, showProgress = FALSE, encoding = "unknown"),
             error = stopped),
    warning = function(w) {
      failed <<- TRUE
      invokeRestart("muffleWarning")
    })
  if (failed || is.null(dt) || ncol(dt) != n || nrow(dt) != rows$count) return(NULL)
  ids <- dt[[1]]
  if (anyNA(ids)) return(NULL)
  tab <- list(path = path, lines = 1 + seq_len(nrow(dt)))
  checkUnquotedCells(header, ids, path, 1, 2)
  if (kind == "values") checkUniqueIds(header[-1], list(path = path, lines = rep(1, n)), "sample")
  checkUniqueIds(ids, tab)
  if (kind == "values") {
    if (!all(vapply(dt, is.double, TRUE)[-1]) || !numbersAsTexts(dt, read, n, missingText)) return(NULL)
    # Column by column into one matrix, each column let go once copied.
    columns <- as.list(dt)[-1]
    rm(dt)
    values <- matrix(NA_real_, length(ids), n - 1, dimnames = list(ids, header[-1]))
    for (j in seq_len(n - 1)) {
      values[, j] <- columns[[j]]
      columns[[j]] <- 0
    }
    return(list(path = path, values = values, calls = NULL, gpl = setNames(rep(NA_character_, n - 1), header[-1])))
  }
  calls <- toupper(as.matrix(dt[, -1, with = FALSE]))
  if (!all(calls %in% c("P", "M", "A", missingText))) return(NULL)
  calls[!calls %in% c("P", "M", "A")] <- NA
  dimnames(calls) <- list(ids, header[-1])
  calls
}

# Where the header line ends and how many data rows follow (blank lines at the end are
# no rows), or NULL when a blank line stands between rows.
dataRows <- function(bytes) {
  ends <- grepRaw(as.raw(10), bytes, fixed = TRUE, all = TRUE)
  if (length(bytes) && bytes[length(bytes)] != as.raw(10)) ends <- c(ends, length(bytes) + 1)
  starts <- c(1, head(ends, -1) + 1)
  blank <- ends == starts | (ends == starts + 1 & bytes[pmin(starts, length(bytes))] == as.raw(13))
  last <- max(c(0, which(!blank)))
  if (last < 1 || any(blank[seq_len(last)])) return(NULL)
  list(headerEnd = ends[1] - 1, count = last - 1)
}

# fread reads some texts as no value or NaN that the line reader refuses ("#N/A",
# "#DIV/0!"): the cells of a column without a value must each be a text of no value, and
# no value may be infinite.
numbersAsTexts <- function(dt, read, n, missing) {
  holes <- unname(which(vapply(dt, anyNA, TRUE)[-1]) + 1)
  for (j in seq(2, n)) if (any(is.nan(dt[[j]]) | is.infinite(dt[[j]]))) return(FALSE)
  if (!length(holes)) return(TRUE)
  texts <- read(sep = "\t", header = FALSE, skip = 1, quote = "",
                             select = holes, colClasses = "character", na.strings = NULL, strip.white = FALSE,
                             showProgress = FALSE, encoding = "unknown")
  for (k in seq_along(holes)) {
    if (!all(texts[[k]][is.na(dt[[holes[k]]])] %in% missing)) return(FALSE)
  }
  TRUE
}
