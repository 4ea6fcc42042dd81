# Writes the expression matrix of the ALL ExpressionSet (Debian: r-bioc-all) as a plain
# tab-separated matrix: the probe set id, then one column per patient.
#   Rscript --vanilla export_matrix.R OUT.tsv
suppressMessages(library(Biobase))
data("ALL", package = "ALL")
x <- exprs(ALL)
lines <- c(paste(c("probe", colnames(x)), collapse = "\t"),
           do.call(paste, c(list(rownames(x)), lapply(seq_len(ncol(x)), function(j) as.character(x[, j])), sep = "\t")))
writeLines(lines, commandArgs(trailingOnly = TRUE)[1])
