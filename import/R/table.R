# Tab-separated text files read whole into tables of cells; every table keeps the file
# line of each row for its messages. Cells become numbers or detection calls here.

# Lines end at "\n" alone; a "\r" before it is dropped, so CR-LF files read as well.
readTextLines <- function(path) textLines(readText(path), path)

# The bytes of a text file, read whole; attribute "file": the path when the bytes are the
# file's own and it can be read again (a regular file, not inflated, no byte-order mark
# passed over), for readers that read it again.
readText <- function(path) {
  pieces <- readBytes(path)
  file <- attr(pieces, "file")
  whole <- if (length(pieces) == 1) pieces[[1]] else unlist(pieces, use.names = FALSE)
  rm(pieces)
  bytes <- withoutByteOrderMark(whole, path)
  if (length(bytes) == length(whole) && !is.null(file)) attr(bytes, "file") <- file
  rm(whole)
  if (!length(bytes)) fail(quoted(path), ": empty file")
  if (length(grepRaw(as.raw(0), bytes, fixed = TRUE))) fail(quoted(path), ": a binary file (it holds NUL bytes)")
  bytes
}

textLines <- function(bytes, path) {
  lines <- sub("\r$", "", strsplit(rawToChar(bytes), "\n", fixed = TRUE)[[1]])
  last <- max(c(0, which(lines != "")))  # blank lines at the end are no rows
  if (!last) fail(quoted(path), ": no text in the file")
  lines[seq_len(last)]
}

unquoteCells <- function(cells) sub('^"(.*)"$', "\\1", cells, useBytes = TRUE)

# Cells of tab-separated lines; a trailing tab gives a trailing empty cell.
splitCells <- function(lines) strsplit(paste0(lines, "\t"), "\t", fixed = TRUE)

# A table: a header line and rows of cells. `first` is the file line of the header.
# strict: every row has the header's number of cells; otherwise short rows are padded.
parseTable <- function(lines, path, first = 1, strict = TRUE, unquote = FALSE) {
  if (!length(lines)) fail(at(path, first), "the table has no header line")
  cells <- splitCells(lines)
  if (unquote) cells <- lapply(cells, unquoteCells)
  header <- cells[[1]]
  rows <- cells[-1]
  widths <- lengths(rows)
  if (strict) checkRowNamesHeader(widths, header, path, first)
  wrong <- which(if (strict) widths != length(header) else widths > length(header))
  if (length(wrong)) {
    k <- wrong[1]
    fail(at(path, first + k), widths[k], " cells where the header line has ", length(header))
  }
  if (!strict) rows <- lapply(rows, function(r) c(r, rep("", length(header) - length(r))))
  m <- matrix(as.character(unlist(rows, use.names = FALSE)), ncol = length(header), byrow = TRUE)
  colnames(m) <- header
  list(path = path, cells = m, lines = first + seq_len(nrow(m)))
}

checkUniqueIds <- function(ids, tab, what = "probe id") {
  d <- which(duplicated(ids))
  if (length(d)) {
    k <- d[1]
    fail(at(tab$path, tab$lines[k]), what, " ", quoted(ids[k]), " repeats line ",
         tab$lines[match(ids[k], ids)])
  }
  if (any(ids == "")) fail(at(tab$path, tab$lines[which(ids == "")[1]]), "empty ", what)
}

missingText <- c("", "NA", "na", "N/A", "null", "NULL", "NaN", "nan")

# The first cell in file order that `bad` marks, as an error naming file, line and column.
failAtCell <- function(bad, cells, tab, problem) {
  pos <- which(bad, arr.ind = TRUE)
  k <- pos[order(pos[, 1], pos[, 2])[1], ]
  cell <- cells[k[1], k[2]]
  fail(at(tab$path, tab$lines[k[1]]), quoted(cell), " in column ", quoted(colnames(cells)[k[2]]), " is ", problem,
       if (isQuoted(cell)) paste0(": the ", quotedCellsCause(cell)))
}

# Numbers of an expression table; any other text is an error.
toValues <- function(cells, tab) {
  v <- suppressWarnings(as.numeric(cells))
  bad <- (is.na(v) & !cells %in% missingText) | is.infinite(v)
  if (any(bad)) failAtCell(matrix(bad, nrow(cells)), cells, tab, "not a number")
  v[is.nan(v)] <- NA
  matrix(v, nrow = nrow(cells), dimnames = dimnames(cells))
}

# Detection calls: P, M or A (any case), empty or NA where there is none.
toCalls <- function(cells, tab) {
  up <- toupper(cells)
  bad <- !up %in% c("P", "M", "A", missingText)
  if (any(bad)) failAtCell(matrix(bad, nrow(cells)), cells, tab, "not a detection call (P, M or A)")
  up[!up %in% c("P", "M", "A")] <- NA
  up
}

# Column names are matched ignoring case, blanks and underscores.
findColumn <- function(header, names) {
  key <- function(x) gsub("[ _]", "", tolower(x))
  k <- match(key(names), key(header))
  k <- k[!is.na(k)]
  if (length(k)) k[1] else NA_integer_
}
