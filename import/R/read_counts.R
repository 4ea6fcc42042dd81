# Count matrices: reads per gene (rows) and sample (columns), as a plain tab-separated
# matrix or as featureCounts writes them, read into blocks as expression files are.

# The annotation columns featureCounts writes between the gene id and the counts.
featureCountsColumns <- c("Chr", "Start", "End", "Strand", "Length")

# Counts are numbers of reads, 0 or more; any other cell (a missing one too) is an error.
# Estimated counts (of transcript-level quantifiers) need not be whole: they are taken as
# they are, with one note.
toCounts <- function(cells, tab) {
  v <- suppressWarnings(as.numeric(cells))
  bad <- is.na(v) | is.infinite(v) | v < 0
  bad[is.na(bad)] <- TRUE
  if (any(bad)) failAtCell(matrix(bad, nrow(cells)), cells, tab, "not a count (a number of reads, 0 or more)")
  noteEstimatedCounts(sum(v != round(v)), tab$path)
  matrix(v, nrow = nrow(cells), dimnames = dimnames(cells))
}

noteEstimatedCounts <- function(fractional, path) {
  if (fractional) {
    note(quoted(path), ": ", fractional, " counts are not whole numbers; taken as estimated counts ",
         "(as transcript-level quantifiers give them)")
  }
}

# How many values are not whole numbers, or NA where one is no count (missing, infinite
# or negative); column by column, so that no temporary is as large as the matrix.
fractionalCounts <- function(values) {
  n <- 0
  for (j in seq_len(ncol(values))) {
    v <- values[, j]
    if (anyNA(v) || any(is.infinite(v) | v < 0)) return(NA)
    n <- n + sum(v != round(v))
  }
  n
}

# A plain matrix goes through the fast reader (freadMatrix) when every count in it is
# sound; featureCounts' output, and any file with a fault, through the line reader, which
# names the fault. Comment lines at the top (featureCounts' "# Program:...") are passed
# over. A featureCounts sample is named by its BAM (or SAM) file without directory and
# ending.
readCounts <- function(path) {
  bytes <- readText(path)
  if (bytes[1] != charToRaw("#")) {
    fast <- freadMatrix(bytes, path, "values")
    fractional <- if (!is.null(fast) && !identical(colnames(fast$values)[1:5], featureCountsColumns)) {
      fractionalCounts(fast$values)
    } else NA
    if (!is.na(fractional)) {
      noteEstimatedCounts(fractional, path)
      return(list(blocks = list(fast), annotations = list()))
    }
  }
  lines <- textLines(bytes, path)
  rm(bytes)
  header <- which(!startsWith(lines, "#"))[1]
  if (is.na(header)) fail(quoted(path), ": no table in the file")
  tab <- parseTable(lines[header:length(lines)], path, header)
  checkUnquotedMatrix(tab)
  names <- colnames(tab$cells)
  featureCounts <- length(names) > 6 && identical(names[2:6], featureCountsColumns)
  first <- if (featureCounts) 7 else 2
  if (length(names) < first) fail(at(path, header), "a count matrix needs a gene id column and one column per sample")
  samples <- seq(first, length(names))
  if (featureCounts) colnames(tab$cells)[samples] <- sub("[.][bs]am$", "", basename(names[samples]), ignore.case = TRUE)
  checkUniqueIds(colnames(tab$cells)[samples], list(path = path, lines = rep(header, length(names))), "sample")
  list(blocks = list(block(tab, 1, samples, convert = toCounts)), annotations = list())
}
