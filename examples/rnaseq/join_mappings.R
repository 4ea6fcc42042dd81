# Joins reference-sequence mapping files (refseq_mapping.tsv of several imports) into one:
# the k-th row of a RefSeq in one file meets the k-th row of that RefSeq in the others.
#
#   Rscript --vanilla join_mappings.R OUT MAPPING...
invisible(Sys.setlocale("LC_COLLATE", "C"))
args <- commandArgs(trailingOnly = TRUE)
if (length(args) < 2) stop("usage: join_mappings.R OUT MAPPING...")
read <- function(path) {
  m <- read.delim(path, colClasses = "character", quote = "", check.names = FALSE, na.strings = character())
  m$rank <- ave(seq_len(nrow(m)), m[[1]], FUN = seq_along)
  names(m)[1] <- "RefSeq"
  m
}
maps <- lapply(args[-1], read)
platforms <- unlist(lapply(maps, function(m) setdiff(names(m), c("RefSeq", "rank"))))
if (anyDuplicated(platforms)) stop("platform ", platforms[anyDuplicated(platforms)], " is in two mapping files")
joined <- Reduce(function(a, b) merge(a, b, by = c("RefSeq", "rank"), all = TRUE), maps)
joined <- joined[order(joined$RefSeq, joined$rank), c("RefSeq", platforms)]
joined[is.na(joined)] <- ""
write.table(joined, args[1], sep = "\t", quote = FALSE, row.names = FALSE)
