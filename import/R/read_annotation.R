# Platform annotation tables: the identifier columns of each probe.

# Identifier columns of a platform annotation table (a GEO platform table, plain or
# inside a SOFT or .annot file), by the names GEO and Bioconductor give them.
annotationColumns <- list(
  genBank = c("GB_ACC", "GenBank Accession", "GenBankAcc", "GB_LIST"),
  entrez = c("ENTREZ_GENE_ID", "Gene ID", "EntrezGene", "ENTREZID"),
  chromosome = c("Chromosome", "CHR"),
  symbol = c("Gene Symbol", "GeneSymbol", "SYMBOL", "Gene_Symbol"),
  clone = c("CLONE_ID", "CloneID", "Platform_CLONEID"),
  cytoband = c("Cytoband", "Chromosome location", "Chromosomal Location", "MAP"),
  title = c("Gene Title", "GeneTitle", "GENENAME", "Description"),
  refSeq = c("RefSeq Transcript ID", "RefSeq", "REFSEQ", "RefSeq Transcript"))

annotationTable <- function(tab) {
  header <- colnames(tab$cells)
  idCol <- findColumn(header, c("ID", "ID_REF", "ProbeSetID", "PROBEID"))
  if (is.na(idCol)) fail(at(tab$path, tab$lines[1] - 1), "the platform table has no ID column")
  ids <- tab$cells[, idCol]
  checkUniqueIds(ids, tab)
  columns <- lapply(annotationColumns, function(names) {
    k <- findColumn(header, names)
    if (is.na(k)) NULL else setNames(tab$cells[, k], ids)
  })
  list(path = tab$path, ids = ids, columns = columns)
}

readAnnotation <- function(path) {
  bytes <- readText(path)
  if (!length(grepRaw("!platform_table_begin", bytes, fixed = TRUE))) {
    fast <- freadAnnotation(bytes, path)
    if (!is.null(fast)) return(fast)
  }
  lines <- textLines(bytes, path)
  begin <- match("!platform_table_begin", lines)
  if (!is.na(begin)) {
    if (!"!platform_table_end" %in% lines) lines <- c(lines, "!platform_table_end")  # as .annot files may
    return(annotationTable(softTable(lines, path, begin, "!platform_table_end", strict = FALSE)))
  }
  skip <- which(!startsWith(lines, "#"))[1]  # the comment lines of GEO's full tables
  if (is.na(skip)) fail(quoted(path), ": no table in the file")
  annotationTable(parseTable(lines[skip:length(lines)], path, skip, strict = FALSE))
}

# A plain annotation table (after GEO's comment lines) read with fread, or NULL where
# fread would read it otherwise than the line reader. Rows may stop short of the last
# columns; the missing cells are empty.
freadAnnotation <- function(bytes, path) {
  rows <- dataRows(bytes, comments = TRUE)
  if (is.null(rows)) return(NULL)
  dt <- freadRows(bytes, rows, "character", NULL, fill = TRUE)$dt
  n <- length(rows$cells)
  if (is.null(dt) || ncol(dt) > n) return(NULL)
  cells <- matrix("", nrow(dt), n, dimnames = list(NULL, rows$cells))
  for (j in seq_len(ncol(dt))) cells[, j] <- ifelse(is.na(dt[[j]]), "", dt[[j]])
  annotationTable(list(path = path, cells = cells, lines = rows$header + seq_len(nrow(dt))))
}
