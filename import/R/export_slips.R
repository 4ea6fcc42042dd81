# Common slips of exporting a table, named where they are the cause of a failure: a
# byte-order mark before the first line, cells in double quotes (R's write.table, some
# spreadsheets), a header line one cell short because the row names have no column name.

# The bytes of a text file without a UTF-8 byte-order mark, which would otherwise be part
# of its first cell; UTF-16 text is refused by name.
withoutByteOrderMark <- function(bytes, path) {
  if (length(bytes) >= 2 && (all(bytes[1:2] == as.raw(c(0xff, 0xfe))) || all(bytes[1:2] == as.raw(c(0xfe, 0xff))))) {
    fail(quoted(path), ": UTF-16 text (it begins with a UTF-16 byte-order mark); save it as UTF-8 or plain text")
  }
  if (length(bytes) >= 3 && all(bytes[1:3] == as.raw(c(0xef, 0xbb, 0xbf)))) {
    note(quoted(path), ": begins with a UTF-8 byte-order mark (as some editors save text); read without it")
    return(bytes[-(1:3)])
  }
  bytes
}

# Fails when every row has one cell more than the header: row names written without a
# column name.
checkRowNamesHeader <- function(widths, header, path, first) {
  if (length(widths) && all(widths == length(header) + 1)) {
    fail(at(path, first), "the header line has one cell fewer than every row (", length(header), " and ",
         length(header) + 1, "): the first column, the row names, has no name; put one such as ",
         "\"probe\" and a tab at the start of the header line")
  }
}

isQuoted <- function(x) grepl('^".*"$', x, useBytes = TRUE)

# Fails when a matrix's header or first id is in double quotes, which would become part of
# the sample names and probe ids.
checkUnquotedMatrix <- function(tab) {
  checkUnquotedCells(colnames(tab$cells), tab$cells[, 1], tab$path, tab$lines[1] - 1, tab$lines[1])
}
checkUnquotedCells <- function(header, ids, path, headerLine, firstLine) {
  if (any(isQuoted(header)) || (length(ids) && isQuoted(ids[1]))) {
    line <- if (any(isQuoted(header))) headerLine else firstLine
    cell <- c(header[isQuoted(header)], ids[1])[1]
    fail(at(path, line), quotedCellsCause(cell))
  }
}

quotedCellsCause <- function(cell) {
  paste0("cells are in double quotes (", quoted(cell), "), as R's write.table and some spreadsheets ",
         "export them; write the matrix without quotes (write.table(..., quote = FALSE))")
}
