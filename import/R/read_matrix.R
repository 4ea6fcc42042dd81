# Matrices of probe ids and one column per sample (values or detection calls), read with
# data.table::fread where the file is plainly well formed: the cells parsed in C, the
# values kept as one numeric matrix. Whatever fread would read otherwise than the line
# reader (parseTable) returns NULL here, and the caller reads the lines, which names the
# fault with its file and line. fread's numbers are correctly rounded.

# A block (as block() makes) or a calls matrix from the text bytes of a matrix file, or
# NULL. kind: "values" or "calls". rows: where the table is (dataRows); series: the table
# of a GEO series matrix, whose header and ids are in double quotes; id: what a row's id
# is, in messages.
freadMatrix <- function(bytes, path, kind, rows = dataRows(bytes), series = FALSE, id = "probe id") {
  if (is.null(rows)) return(NULL)
  header <- rows$cells
  n <- length(header)
  if (n < 2) return(NULL)
  checkHasRows(rows$count, path, rows$header)
  got <- freadRows(bytes, rows, c("character", rep(if (kind == "values") "double" else "character", n - 1)),
                   if (kind == "values") missingText else NULL)
  dt <- got$dt
  if (is.null(dt) || ncol(dt) != n) return(NULL)
  read <- got$read
  ids <- dt[[1]]
  if (anyNA(ids)) return(NULL)
  tab <- list(path = path, lines = rows$header + seq_len(nrow(dt)))
  if (series) {
    ids <- unquoteCells(ids)
  } else {
    checkUnquotedCells(header, ids, path, rows$header, rows$header + 1)
    if (kind == "values") checkSampleColumns(header[-1], path, rows$header, 2)
  }
  checkUniqueIds(ids, tab, id)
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

# The header line (its line number and cells) and how many data rows follow it (blank
# lines at the end are no rows), or NULL when a blank line stands between rows. With
# comments, lines starting with "#" before the header are passed over.
dataRows <- function(bytes, comments = FALSE) {
  ends <- grepRaw(as.raw(10), bytes, fixed = TRUE, all = TRUE)
  if (length(bytes) && bytes[length(bytes)] != as.raw(10)) ends <- c(ends, length(bytes) + 1)
  starts <- c(1, head(ends, -1) + 1)
  blank <- ends == starts | (ends == starts + 1 & bytes[pmin(starts, length(bytes))] == as.raw(13))
  first <- 1
  if (comments) first <- which(blank | bytes[pmin(starts, length(bytes))] != charToRaw("#"))[1]
  last <- max(c(0, which(!blank)))
  if (is.na(first) || last < first || any(blank[first:last])) return(NULL)
  header <- rawToChar(bytes[seq(starts[first], length.out = ends[first] - starts[first])])
  list(header = first, cells = splitCells(sub("\r$", "", header))[[1]], count = last - first)
}

# The rows after the header read by fread (dt), and the reading (read) for a second
# pass; dt NULL where fread stops, warns or reads another number of rows.
freadRows <- function(bytes, rows, classes, na, fill = FALSE) {
  # A plain file is read again from the disk, which saves holding its text beside its bytes.
  input <- if (is.null(attr(bytes, "file"))) list(text = rawToChar(bytes)) else list(file = attr(bytes, "file"))
  read <- function(...) {
    do.call(data.table::fread, c(input, list(sep = "\t", header = FALSE, skip = rows$header, nrows = rows$count, quote = "",
                                             strip.white = FALSE, blank.lines.skip = FALSE, showProgress = FALSE,
                                             encoding = "unknown"), list(...)))
  }
  failed <- FALSE
  dt <- withCallingHandlers(
    tryCatch(read(colClasses = classes, na.strings = na, fill = fill), error = function(e) {
      failed <<- TRUE
      NULL
    }),
    warning = function(w) {
      failed <<- TRUE
      invokeRestart("muffleWarning")
    })
  if (failed || is.null(dt) || nrow(dt) != rows$count) dt <- NULL
  list(dt = dt, read = read)
}

# fread reads some texts as no value or NaN that the line reader refuses ("#N/A",
# "#DIV/0!"): the cells of a column without a value must each be a text of no value, and
# no value may be infinite.
numbersAsTexts <- function(dt, read, n, missing) {
  holes <- unname(which(vapply(dt, anyNA, TRUE)[-1]) + 1)
  for (j in seq(2, n)) if (any(is.nan(dt[[j]]) | is.infinite(dt[[j]]))) return(FALSE)
  if (!length(holes)) return(TRUE)
  texts <- read(select = holes, colClasses = "character", na.strings = NULL)
  for (k in seq_along(holes)) {
    if (!all(texts[[k]][is.na(dt[[holes[k]]])] %in% missing)) return(FALSE)
  }
  TRUE
}
