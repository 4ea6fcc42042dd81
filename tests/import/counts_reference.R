# An independent run of the steps the importer takes on read counts, for its tests:
# the filter and the log2-CPM written out here by hand, the normalization factors from
# edgeR, voom's weights and the moderated t from limma.
#
#   Rscript --vanilla counts_reference.R COUNTS [FIRST SECOND METHOD OUT]...
#
# COUNTS: a tab-separated matrix (gene id, then one column per sample); per test FIRST and
# SECOND: the samples of the two groups, comma-separated; METHOD: TMM, upperquartile or
# none. OUT gets one line per gene kept: gene, t, p, adjusted p, average, mean 1, mean 2.
args <- commandArgs(trailingOnly = TRUE)
stopifnot(length(args) %% 4 == 1)
table <- read.delim(args[1], check.names = FALSE, colClasses = "character", quote = "")

reference <- function(first, second, method, out) {
  counts <- sapply(c(first, second), function(s) as.numeric(table[[s]]))
  rownames(counts) <- table[[1]]
  group1 <- colnames(counts) %in% first

  # Kept: a count of at least 10 in a median library (as counts per million) in as many
  # samples as the smaller group has (groups of up to ten samples), and 15 reads in all.
  cutoff <- 10 / median(colSums(counts)) * 1e6
  cpm <- sweep(counts, 2, colSums(counts), "/") * 1e6
  keep <- rowSums(cpm >= cutoff) >= min(sum(group1), sum(!group1)) & rowSums(counts) >= 15
  counts <- counts[keep, , drop = FALSE]

  libSize <- colSums(counts)
  factors <- edgeR::calcNormFactors(counts, lib.size = libSize, method = method)
  effective <- libSize * factors
  logCpm <- log2(sweep(counts + 0.5, 2, effective + 1, "/") * 1e6)

  design <- cbind(1, as.numeric(group1))
  v <- limma::voom(counts, design, lib.size = effective)
  stopifnot(isTRUE(all.equal(unname(v$E), unname(logCpm))))
  fit <- limma::eBayes(limma::lmFit(logCpm, design, weights = v$weights))
  p <- fit$p.value[, 2]
  result <- data.frame(gene = rownames(counts), t = fit$t[, 2], p = p, adj = p.adjust(p, "BH"),
                       avg = rowMeans(logCpm), m1 = rowMeans(logCpm[, group1, drop = FALSE]),
                       m2 = rowMeans(logCpm[, !group1, drop = FALSE]))
  write.table(result, out, sep = "\t", quote = FALSE, row.names = FALSE)
}

for (k in seq(2, length(args), by = 4)) {
  reference(strsplit(args[k], ",", fixed = TRUE)[[1]], strsplit(args[k + 1], ",", fixed = TRUE)[[1]],
            args[k + 2], args[k + 3])
}
