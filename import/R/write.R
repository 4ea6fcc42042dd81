# Writing the tree: test result files ranked by p-value, and refseq_mapping.tsv.

resultHeader <- c("GenBankAcc", "ProbeSetID", "EntrezGene", "Chromosome", "GeneSymbol", "CloneID",
            "Cytoband", "GeneTitle", "SpotID", "PValue", "TStat", "AdjPValue", "MeanAllInts",
            "BadFlagsGrp1", "BadFlagsGrp2", "MeanGrp1", "MeanGrp2", "CountGrp1", "CountGrp2")

# Numbers as written, with six significant digits ("%.6g"): NaN as no value ("NA"), no "-0".
plainNumbers <- function(x) {
  x[is.nan(x)] <- NA
  x[!is.na(x) & x == 0] <- 0
  x
}

# Identifier cells: tabs, carriage returns and newlines become blanks.
clean <- function(x) {
  x[is.na(x)] <- ""
  gsub("[\t\r\n]", " ", x, useBytes = TRUE)
}

# The first nine cells of each probe's rows, joined: the same in every file of the platform.
identifierCells <- function(pd) {
  col <- function(name) {
    v <- pd$annotation$columns[[name]]
    if (is.null(v)) rep("", length(pd$probes)) else clean(unname(v[pd$probes]))
  }
  paste(col("genBank"), clean(pd$probes), col("entrez"), col("chromosome"), col("symbol"),
        col("clone"), col("cytoband"), col("title"), as.character(pd$spotIds), sep = "\t")
}

writeLinesTo <- function(lines, path) {
  con <- file(path, "wb")
  on.exit(close(con))
  writeLines(lines, con, sep = "\n", useBytes = TRUE)
}

# Rows ranked by p-value (no value last), ties by spot id, as a results table is read.
# st: one comparison's result from the statistics of its kind of data (arrayStatistics),
# for every probe, or for its `rows` where it has them (countStatistics).
writeTestResult <- function(path, ids, spotIds, st) {
  if (!is.null(st$rows)) {
    ids <- ids[st$rows]
    spotIds <- spotIds[st$rows]
  }
  o <- order(st$p, spotIds, na.last = TRUE)
  x <- function(v) plainNumbers(v[o])
  # One sprintf for the whole row: no text of its own for each cell. A count column of
  # one value throughout (the sizes of the groups, flags a table has not) is part of
  # the format instead.
  counts <- list(st$flags1[o], st$flags2[o], st$n1[o], st$n2[o])
  same <- vapply(counts, function(v) length(v) > 0 && isTRUE(all(v == v[1])), TRUE)
  text <- vapply(seq_along(counts), function(k) {
    if (same[k]) gsub("%", "%%", as.character(counts[[k]][1]), fixed = TRUE) else "%s"
  }, "")
  format <- sprintf("%%s\t%%.6g\t%%.6g\t%%.6g\t%%.6g\t%s\t%s\t%%.6g\t%%.6g\t%s\t%s", text[1], text[2], text[3], text[4])
  rows <- do.call(sprintf, c(list(format, ids[o], x(st$p), x(st$t), x(st$adj), x(st$avg)), counts[which(!same[1:2])],
                             list(x(st$m1), x(st$m2)), counts[2 + which(!same[3:4])]))
  writeLinesTo(c(paste(resultHeader, collapse = "\t"), rows), path)
}

# The primary reference sequence of a probe: the first NM_ accession of its RefSeq cell
# in text order, else the first of any other kind. One probe stands for one RefSeq.
primaryRefSeq <- function(cell) {
  acc <- unique(trimws(strsplit(cell, "///", fixed = TRUE)[[1]]))
  acc <- sort(acc[grepl("^[A-Z]{2}_[0-9]", acc)])
  nm <- acc[startsWith(acc, "NM_")]
  if (length(nm)) nm[1] else if (length(acc)) acc[1] else NA_character_
}

# primaryRefSeq of each cell; a cell of one accession (most of them) is its own.
primaryRefSeqs <- function(cells) {
  cells <- unname(cells)
  r <- rep(NA_character_, length(cells))
  one <- !is.na(cells) & !grepl("///", cells, fixed = TRUE)
  acc <- trimws(cells[one])
  r[one] <- ifelse(grepl("^[A-Z]{2}_[0-9]", acc), acc, NA_character_)
  many <- which(!is.na(cells) & !one)
  r[many] <- vapply(cells[many], primaryRefSeq, "", USE.NAMES = FALSE)
  r
}

# One row per reference sequence and n-th probe: a RefSeq that several probes of one
# platform stand for repeats, as the mapping file allows.
writeMapping <- function(path, platforms) {
  pieces <- lapply(platforms, function(pd) {
    cells <- pd$annotation$columns$refSeq[pd$probes]
    r <- primaryRefSeqs(cells)
    data.frame(refSeq = r, probe = pd$probes, platform = pd$name)[!is.na(r), ]
  })
  all <- do.call(rbind, pieces)
  all <- all[order(all$refSeq, all$platform, all$probe), ]
  all$rank <- ave(seq_len(nrow(all)), all$refSeq, all$platform, FUN = seq_along)
  keys <- unique(all[, c("refSeq", "rank")])
  keys <- keys[order(keys$refSeq, keys$rank), ]
  names <- vapply(platforms, `[[`, "", "name")
  table <- matrix("", nrow(keys), length(names))
  slot <- match(paste(all$refSeq, all$rank), paste(keys$refSeq, keys$rank))
  table[cbind(slot, match(all$platform, names))] <- all$probe
  rows <- do.call(paste, c(list(keys$refSeq), asplit(table, 2), sep = "\t"))
  writeLinesTo(c(paste(c("RefSeq", names), collapse = "\t"), rows), path)
  nrow(keys)
}
