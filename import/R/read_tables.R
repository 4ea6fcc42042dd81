# Result tables read whole: comma- or tab-separated text (gzipped or not, cells in double
# quotes or not, as R's write.csv and write.table, pandas and spreadsheets write them) or
# an Excel workbook (.xlsx or .xls, its first sheet or the one named after the last ":").
# A table becomes a matrix of cell texts with the file line (the row of a workbook) of
# each row, as parseTable gives one.

# "FILE.xlsx:SHEET" names a sheet when FILE.xlsx exists and "FILE.xlsx:SHEET" does not.
splitSheetName <- function(path) {
  m <- regmatches(path, regexec("^(.*[.]xlsx?):([^/]*)$", path, ignore.case = TRUE))[[1]]
  if (length(m) && !file.exists(path) && file.exists(m[2])) list(path = m[2], sheet = m[3])
  else list(path = path, sheet = NULL)
}

# fields: NULL, or for a header the columns tableNumbers takes (fastFields), which are
# then read as numbers straight away where the table allows it (see fastTable).
readResultTable <- function(name, fields = NULL) {
  where <- splitSheetName(name)
  pieces <- readBytes(where$path)
  if (!length(pieces)) fail(quoted(name), ": empty file")
  first <- pieces[[1]][seq_len(min(8, length(pieces[[1]])))]
  zip <- as.raw(c(0x50, 0x4b, 0x03, 0x04))
  ole <- as.raw(c(0xd0, 0xcf, 0x11, 0xe0))
  if (length(first) >= 4 && (all(first[1:4] == zip) || all(first[1:4] == ole))) {
    return(readWorkbook(pieces, where, name))
  }
  if (!is.null(where$sheet)) fail(quoted(name), ": ", quoted(where$path), " is not an Excel workbook")
  file <- attr(pieces, "file")
  whole <- unlist(pieces, use.names = FALSE)
  rm(pieces)
  bytes <- withoutByteOrderMark(whole, name)
  if (length(bytes) != length(whole)) file <- NULL
  rm(whole)
  if (length(grepRaw(as.raw(0), bytes, fixed = TRUE))) fail(quoted(name), ": a binary file (it holds NUL bytes)")
  readDelimited(bytes, name, file, fields)
}

# Text: the separator is the tab when the header line has one, else the comma. A header
# line one cell short is R's write.table with row names: their column is named "".
readDelimited <- function(bytes, path, file = NULL, fields = NULL) {
  rows <- dataRows(bytes)
  if (is.null(rows)) {
    if (!length(grepRaw("[^\r\n]", rawToChar(bytes)))) fail(quoted(path), ": no text in the file")
    fail(quoted(path), ": a blank line stands between the rows of the table")
  }
  newline <- grepRaw(as.raw(10), bytes, fixed = TRUE)
  if (!length(newline)) newline <- length(bytes) + 1
  headerText <- sub("\r$", "", rawToChar(bytes[seq_len(newline - 1)]))
  sep <- if (grepl("\t", headerText, fixed = TRUE)) "\t" else ","
  # input: text = the cells (a text without a newline would be taken for a file name), or
  # the file and the lines to skip.
  read <- function(input, n, classes = "character", na = NULL) {
    failed <- NULL
    dt <- withCallingHandlers(
      tryCatch(do.call(data.table::fread, c(input, list(sep = sep, header = FALSE, quote = "\"", colClasses = classes,
                                 na.strings = na, strip.white = TRUE, fill = TRUE, blank.lines.skip = FALSE,
                                 showProgress = FALSE, encoding = "unknown", nrows = n))),
               error = function(e) {
                 failed <<- conditionMessage(e)
                 NULL
               }),
      warning = function(w) {
        failed <<- conditionMessage(w)
        invokeRestart("muffleWarning")
      })
    list(dt = dt, failed = failed)
  }
  header <- read(list(text = paste0(headerText, "\n")), 1)$dt
  header <- if (is.null(header)) character() else unlist(header, use.names = FALSE)
  if (!rows$count) fail(at(path, 1), "the table has a header line and no row")
  # Bytes that are no file to read again (inflated, or without their byte order mark) are
  # kept in a temporary one: fread reads a file faster than one text of them all.
  if (is.null(file)) {
    file <- tempfile("table-")
    on.exit(unlink(file))
    con <- file(file, "wb")
    tryCatch(writeBin(bytes, con), finally = close(con))
  }
  input <- list(file = file, skip = 1)
  rm(bytes)
  if (!is.null(fields)) {
    fast <- fastTable(read, input, rows, header, fields, path)
    if (!is.null(fast)) return(fast)
  }
  body <- read(input, rows$count)
  dt <- body$dt
  # A quoted cell across lines, or a stray quote, reads as another number of rows.
  if (!is.null(body$failed) || is.null(dt) || nrow(dt) != rows$count) {
    fail(quoted(path), ": not read as ", rows$count, " rows of ", if (sep == ",") "comma" else "tab",
         "-separated cells (", if (is.null(body$failed)) "a quoted cell spans lines" else quoted(body$failed), ")")
  }
  cells <- as.matrix(dt)
  cells[is.na(cells)] <- ""
  tableCells(cells, header, path, rows$header + seq_len(nrow(cells)))
}

# The table with the columns that tableNumbers takes as numbers read by fread as numbers
# (`columns`, by index of the header; no text of their cells), or NULL, and the table is
# then read cell by cell as texts, which names any fault exactly: where the rows are not
# as wide as the header, a column holds a text that is no number, "Inf" or "NaN", a
# p-value lies outside [0, 1] or a gene id is empty or "NA".
fastTable <- function(read, input, rows, header, fields, path) {
  first <- read(input, 1)
  if (!is.null(first$failed) || is.null(first$dt)) return(NULL)
  first <- first$dt
  header <- trimws(header)
  if (length(header) == ncol(first) - 1) header <- c("", header)
  if (length(header) != ncol(first)) return(NULL)
  want <- fields(header)
  if (is.null(want)) return(NULL)
  others <- setdiff(seq_along(header), want$numeric)
  body <- read(input, rows$count, list(numeric = want$numeric, character = others), c("", "NA"))
  dt <- body$dt
  if (!is.null(body$failed) || is.null(dt) || nrow(dt) != rows$count || ncol(dt) != length(header)) return(NULL)
  for (k in want$numeric) {
    v <- dt[[k]]
    if (!is.double(v) || any(is.nan(v) | is.infinite(v))) return(NULL)
  }
  p <- dt[[want$p]]
  if (any(!is.na(p) & (p < 0 | p > 1)) || anyNA(dt[[want$id]])) return(NULL)
  list(path = path, cells = NULL, header = header, columns = as.list(dt), lines = rows$header + seq_len(nrow(dt)))
}

# For the columns given to readResultTable: the columns of a header (its row names' column
# named "") that tableNumbers reads, by index (id, p, numeric), or NULL for a header of no
# format known. `given`: the --columns format.
fastFields <- function(given) {
  function(header) {
    f <- tryCatch(tableFormat(header, "", 0, given), importFailure = function(e) NULL)
    if (is.null(f)) return(NULL)
    k <- vapply(tableFields, function(field) formatColumn(f, field, header), 1L)
    numeric <- unique(k[-1][!is.na(k[-1])])
    if (is.na(k[["id"]]) || k[["id"]] %in% numeric) return(NULL)
    list(id = k[["id"]], p = k[["p"]], numeric = numeric)
  }
}

# An Excel workbook, read by readxl from the file, or from a copy of its bytes where the
# file cannot be read again (a pipe).
readWorkbook <- function(pieces, where, name) {
  if (!requireNamespace("readxl", quietly = TRUE)) fail(quoted(name), ": reading a workbook needs R's readxl (Debian: r-cran-readxl)")
  copy <- attr(pieces, "file")
  if (is.null(copy)) {
    copy <- tempfile(fileext = ".xlsx")
    on.exit(unlink(copy))
    con <- file(copy, "wb")
    for (p in pieces) writeBin(p, con)
    close(con)
  }
  rm(pieces)
  sheets <- tryCatch(readxl::excel_sheets(copy), error = function(e) fail(quoted(name), ": not a readable workbook (", conditionMessage(e), ")"))
  if (!length(sheets)) fail(quoted(name), ": the workbook has no sheet")
  sheet <- if (is.null(where$sheet)) sheets[1] else where$sheet
  if (!sheet %in% sheets) {
    fail(quoted(name), ": the workbook has no sheet ", quoted(sheet), "; its sheets are ", paste(quoted(sheets), collapse = ", "))
  }
  # From the sheet's first row and column, so that rows keep their numbers; numbers in
  # full precision.
  df <- suppressMessages(tryCatch(
    readxl::read_excel(copy, sheet = sheet, col_names = FALSE, col_types = "list", .name_repair = "minimal",
                       range = readxl::cell_limits(c(1, 1), c(NA, NA))),
    error = function(e) fail(quoted(name), ": sheet ", quoted(sheet), " cannot be read (", conditionMessage(e), ")")))
  cells <- matrix(vapply(df, function(col) vapply(col, workbookCell, ""), character(nrow(df))), nrow(df))
  cells <- cells[, colSums(cells != "") > 0, drop = FALSE]
  first <- which(rowSums(cells != "") > 0)[1]
  if (is.na(first)) fail(quoted(name), ": sheet ", quoted(sheet), " is empty")
  if (nrow(cells) < first + 1) fail(quoted(name), ": sheet ", quoted(sheet), " has a header row and no row")
  tableCells(cells[-seq_len(first), , drop = FALSE], cells[first, ], name, seq(first + 1, nrow(cells)))
}

workbookCell <- function(x) {
  if (is.null(x) || (length(x) == 1 && is.na(x))) return("")
  if (is.numeric(x)) return(sprintf("%.17g", x))
  if (is.logical(x)) return(if (x) "TRUE" else "FALSE")
  as.character(x)
}

# The table of a header and its rows: a header one cell short names the row names "".
tableCells <- function(cells, header, path, lines) {
  header <- trimws(header)
  if (length(header) == ncol(cells) - 1) header <- c("", header)
  if (length(header) < ncol(cells)) {
    k <- which(rowSums(cells[, -seq_along(header), drop = FALSE] != "") > 0)[1]
    if (!is.na(k)) fail(at(path, lines[k]), sum(cells[k, ] != "" | seq_len(ncol(cells)) <= length(header)),
                        " cells where the header line has ", length(header))
    cells <- cells[, seq_along(header), drop = FALSE]
  }
  if (length(header) > ncol(cells)) cells <- cbind(cells, matrix("", nrow(cells), length(header) - ncol(cells)))
  colnames(cells) <- header
  list(path = path, cells = cells, lines = lines)
}
