# Gene ids of RNA-seq counts (Entrez, Ensembl or official symbols) tied to reference
# sequences and described through Debian's human annotation package, org.Hs.eg.db: the
# result reads like a platform annotation table, so the identifier columns and
# refseq_mapping.tsv are written as for arrays. The package's SQLite database is read
# directly (its tables as org.Hs.eg_dbschema() gives them), which takes a second where
# loading the package takes several.

geneIdKinds <- c("entrez", "ensembl", "symbol")

# Each table of the annotation database as a two-column data frame: Entrez gene id, value;
# read once per run, however many platforms take their genes from it.
annotationDatabase <- function() {
  if (is.null(annotationTables)) annotationTables <<- readAnnotationDatabase()
  annotationTables
}
annotationTables <- NULL

readAnnotationDatabase <- function() {
  path <- system.file("extdata", "org.Hs.eg.sqlite", package = "org.Hs.eg.db")
  missing <- c(if (!nzchar(path)) "org.Hs.eg.db", if (!requireNamespace("RSQLite", quietly = TRUE)) "RSQLite")
  if (length(missing)) {
    fail("--gene-ids needs R's ", paste(missing, collapse = " and "),
         " (Debian: r-bioc-org.hs.eg.db r-cran-rsqlite)")
  }
  con <- RSQLite::dbConnect(RSQLite::SQLite(), path, flags = RSQLite::SQLITE_RO)
  on.exit(RSQLite::dbDisconnect(con))
  query <- function(table, column, where = "") {
    RSQLite::dbGetQuery(con, sprintf("SELECT genes.gene_id AS gene, %s.%s AS value FROM genes JOIN %s USING (_id) %s",
                                     table, column, table, where))
  }
  tryCatch(list(symbol = query("gene_info", "symbol"), title = query("gene_info", "gene_name"),
                ensembl = query("ensembl", "ensembl_id"),
                refSeq = query("refseq", "accession", "WHERE accession GLOB 'N[MR]_*'"),
                chromosome = query("chromosomes", "chromosome"),
                cytoband = query("cytogenetic_locations", "cytogenetic_location")),
           error = function(e) fail(quoted(path), ": not the annotation database expected (", conditionMessage(e), ")"))
}

# An annotation table (as annotationTable gives one) for the ids of a count matrix.
# An id maps to the Entrez genes of its kind (an Ensembl id without its ".version") and
# stands for one RefSeq among all of theirs: the NM_ accession of lowest number (the
# oldest curated transcript, the one array annotations most often name), else the NR_ of
# lowest number; predicted (XM_, XR_) and protein accessions are not taken. Its gene is
# the one of that RefSeq (of lowest number when several share it), or of lowest number
# when none has one. Several values of a gene (chromosomes X and Y) are joined by " /// "
# in text order, as GEO's platform tables join them.
geneAnnotation <- function(ids, kind) {
  db <- annotationDatabase()
  key <- if (kind == "ensembl") sub("[.][0-9]+$", "", ids) else ids
  pairs <- switch(kind, entrez = data.frame(gene = db$symbol$gene, value = db$symbol$gene),
                  ensembl = db$ensembl, symbol = db$symbol)
  pairs <- pairs[pairs$value %in% key, ]
  refSeq <- db$refSeq[grepl("^N[MR]_[0-9]+$", db$refSeq$value) & db$refSeq$gene %in% pairs$gene, ]
  hits <- merge(pairs, data.frame(gene = refSeq$gene, acc = refSeq$value))
  first <- function(t, ...) {
    t <- t[order(t$value, ..., as.numeric(t$gene)), ]
    t[!duplicated(t$value), ]
  }
  hits <- first(hits, !startsWith(hits$acc, "NM_"), as.numeric(substring(hits$acc, 4)), hits$acc)
  genes <- first(pairs)
  chosen <- hits$acc[match(key, hits$value)]
  gene <- ifelse(is.na(chosen), genes$gene[match(key, genes$value)], hits$gene[match(key, hits$value)])
  column <- function(t) {
    t <- t[t$gene %in% gene, ]
    t <- t[order(t$gene, t$value), ]
    t <- t[!duplicated(t), ]
    # Most genes have one value: only the others are joined one by one.
    several <- t$gene %in% t$gene[duplicated(t$gene)]
    joined <- c(setNames(t$value[!several], t$gene[!several]),
                tapply(t$value[several], t$gene[several], paste, collapse = " /// "))
    setNames(unname(joined[gene]), ids)
  }
  list(path = "org.Hs.eg.db", ids = ids,
       columns = list(entrez = setNames(gene, ids), chromosome = column(db$chromosome), symbol = column(db$symbol),
                      cytoband = column(db$cytoband), title = column(db$title), refSeq = setNames(chosen, ids)))
}
