# Expression files (a GEO family SOFT file, a GEO series matrix or a plain matrix) and
# detection call matrices, read into blocks of measurements.

# A block of measurements: probes (rows) by samples (columns), the file it came from, the
# GEO platform of its samples where the file says, and detection calls where it has them.
# `convert` turns the value cells into numbers (toCounts for count matrices); id: what a
# row's id is, in messages.
block <- function(tab, probeCol, valueCols, gpl = NA_character_, callCols = NULL, convert = toValues,
                  id = "probe id") {
  checkHasRows(nrow(tab$cells), tab$path, tab$header)
  ids <- tab$cells[, probeCol]
  checkUniqueIds(ids, tab, id)
  values <- convert(tab$cells[, valueCols, drop = FALSE], tab)
  rownames(values) <- ids
  calls <- NULL
  if (!is.null(callCols)) {
    calls <- toCalls(tab$cells[, callCols, drop = FALSE], tab)
    dimnames(calls) <- dimnames(values)
  }
  list(path = tab$path, values = values, calls = calls,
       gpl = setNames(rep(gpl, ncol(values)), colnames(values)))
}

# The lines between a SOFT table's begin and end markers, from line `begin` on.
softTable <- function(lines, path, begin, endMarker, unquote = FALSE, strict = TRUE) {
  ends <- which(lines == endMarker)
  end <- ends[ends > begin][1]
  if (is.na(end)) fail(at(path, begin), "no ", endMarker, " closes this table")
  parseTable(lines[seq_len(end - begin - 1) + begin], path, begin + 1, strict = strict, unquote = unquote)
}

attrValue <- function(line) sub("^[^=]*= ?", "", line)

# A GEO family SOFT file: its sample tables become blocks (ID_REF, VALUE and the
# detection calls), its platform tables annotation tables keyed by GEO platform id.
readSoft <- function(lines, path) {
  ent <- grep("^\\^", lines, useBytes = TRUE)
  kind <- toupper(sub("^\\^([A-Za-z]+).*", "\\1", lines[ent]))
  acc <- trimws(attrValue(lines[ent]))
  blocks <- list()
  annotations <- list()
  for (e in seq_along(ent)) {
    from <- ent[e]
    to <- if (e < length(ent)) ent[e + 1] - 1 else length(lines)
    if (!kind[e] %in% c("SAMPLE", "PLATFORM")) next
    body <- lines[from:to]
    if (kind[e] == "PLATFORM") {
      begin <- match("!platform_table_begin", body)
      if (is.na(begin)) next
      # Annotation rows may stop short of the last columns, as in GEO's own tables.
      tab <- softTable(lines, path, from + begin - 1, "!platform_table_end", strict = FALSE)
      annotations[[acc[e]]] <- annotationTable(tab)
    } else {
      begin <- match("!sample_table_begin", body)
      if (is.na(begin)) fail(at(path, from), "sample ", quoted(acc[e]), " has no data table")
      gplLine <- grep("^!Sample_platform_id", body, useBytes = TRUE)
      gpl <- if (length(gplLine)) trimws(attrValue(body[gplLine[1]])) else NA_character_
      tab <- softTable(lines, path, from + begin - 1, "!sample_table_end")
      idCol <- findColumn(colnames(tab$cells), "ID_REF")
      valueCol <- findColumn(colnames(tab$cells), "VALUE")
      if (is.na(idCol) || is.na(valueCol)) {
        fail(at(path, tab$lines[1] - 1), "sample ", quoted(acc[e]), "'s table has no ID_REF or no VALUE column")
      }
      callCol <- findColumn(colnames(tab$cells), c("ABS_CALL", "DETECTION_CALL", "DETECTION CALL"))
      colnames(tab$cells)[c(valueCol, if (!is.na(callCol)) callCol)] <- acc[e]
      blocks[[acc[e]]] <- block(tab, idCol, valueCol, gpl, if (!is.na(callCol)) callCol)
    }
  }
  if (!length(blocks)) fail(quoted(path), ": the SOFT file holds no sample table")
  list(blocks = blocks, annotations = annotations)
}

# A GEO series matrix: one table of quoted cells between its markers; the samples'
# platform comes from the !Sample_platform_id line.
readSeriesMatrix <- function(bytes, lines, path) {
  begin <- match("!series_matrix_table_begin", lines)
  end <- match("!series_matrix_table_end", lines[-seq_len(begin)]) + begin
  fast <- NULL
  if (!is.na(end) && end > begin + 1 && !any(lines[seq_len(end - begin - 1) + begin] == "")) {
    rows <- list(header = begin + 1, cells = unquoteCells(splitCells(lines[begin + 1])[[1]]), count = end - begin - 2)
    fast <- freadMatrix(bytes, path, "values", rows, series = TRUE)
  }
  tab <- if (is.null(fast)) softTable(lines, path, begin, "!series_matrix_table_end", unquote = TRUE)
  gplLine <- grep("^!Sample_platform_id", lines, useBytes = TRUE)
  gpl <- NA_character_
  if (length(gplLine)) {
    ids <- unique(gsub('"', "", splitCells(lines[gplLine[1]])[[1]][-1], fixed = TRUE))
    if (length(ids) == 1) gpl <- ids
  }
  if (!is.null(fast)) {
    fast$gpl[] <- gpl
    return(list(blocks = list(fast), annotations = list()))
  }
  list(blocks = list(block(tab, 1, seq_len(ncol(tab$cells))[-1], gpl)), annotations = list())
}

readPlainMatrix <- function(bytes, path) {
  fast <- freadMatrix(bytes, path, "values")
  if (!is.null(fast)) return(list(blocks = list(fast), annotations = list()))
  tab <- parseTable(textLines(bytes, path), path)
  checkUnquotedMatrix(tab)
  if (ncol(tab$cells) < 2) fail(at(path, 1), "a matrix needs a probe id column and one column per sample")
  checkSampleColumns(colnames(tab$cells)[-1], path, 1, 2)
  list(blocks = list(block(tab, 1, seq_len(ncol(tab$cells))[-1])), annotations = list())
}

readExpression <- function(path) {
  bytes <- readText(path)
  marker <- "!series_matrix_table_begin"
  if (bytes[1] == charToRaw("^") || length(grepRaw(marker, bytes, fixed = TRUE))) {
    lines <- textLines(bytes, path)
    if (startsWith(lines[1], "^")) return(readSoft(lines, path))
    if (marker %in% lines) return(readSeriesMatrix(bytes, lines, path))
  }
  readPlainMatrix(bytes, path)
}

readCalls <- function(path) {
  bytes <- readText(path)
  fast <- freadMatrix(bytes, path, "calls")
  if (!is.null(fast)) return(fast)
  tab <- parseTable(textLines(bytes, path), path)
  checkUnquotedMatrix(tab)
  checkHasRows(nrow(tab$cells), path, tab$header)
  ids <- tab$cells[, 1]
  checkUniqueIds(ids, tab)
  calls <- toCalls(tab$cells[, -1, drop = FALSE], tab)
  rownames(calls) <- ids
  calls
}
