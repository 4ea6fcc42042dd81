# Result tables written by their real writers, as a user would write them, for the tests
# of concord-import --tables: simulated counts (300 genes, 3 T and 3 N samples, 20 genes
# changed) tested by DESeq2 (results() and lfcShrink()), edgeR (quasi-likelihood F,
# likelihood ratio, exact test) and limma (voom, topTable with and without an ID
# column), and Seurat's FindMarkers on its bundled pbmc_small.
#
#   Rscript --vanilla tables_writers.R OUT [seurat]
suppressMessages({
  library(limma)
  library(edgeR)
  library(DESeq2)
})
args <- commandArgs(trailingOnly = TRUE)
out <- args[1]
dir.create(out, showWarnings = FALSE)
at <- function(name) file.path(out, name)

set.seed(23)
genes <- sprintf("g%03d", 1:300)
group <- factor(rep(c("T", "N"), each = 3), levels = c("N", "T"))
mu <- exp(rnorm(300, log(200), 1.5))
counts <- sapply(seq_along(group), function(j) {
  m <- mu * exp(rnorm(1, 0, 0.2)) * ifelse(seq_along(mu) <= 20 & group[j] == "T", 5, 1)
  rnbinom(300, size = 10, mu = m)
})
dimnames(counts) <- list(genes, paste0(group, 1:6))

dds <- suppressMessages(DESeq(DESeqDataSetFromMatrix(counts, data.frame(group), ~group), quiet = TRUE))
write.csv(as.data.frame(results(dds, contrast = c("group", "T", "N"))), at("deseq2.csv"))
write.csv(as.data.frame(suppressMessages(lfcShrink(dds, coef = "group_T_vs_N", type = "normal"))), at("deseq2_shrunk.csv"))

y <- calcNormFactors(DGEList(counts, group = group))
design <- model.matrix(~group)
y <- estimateDisp(y, design)
write.csv(topTags(glmQLFTest(glmQLFit(y, design), coef = 2), n = Inf), at("edger_ql.csv"))
write.csv(topTags(glmLRT(glmFit(y, design), coef = 2), n = Inf), at("edger_lrt.csv"))
write.csv(topTags(exactTest(y, pair = c("N", "T")), n = Inf), at("edger_exact.csv"))

fit <- eBayes(lmFit(voom(y, design), design))
write.csv(topTable(fit, coef = 2, number = Inf), at("limma.csv"))
fit$genes <- data.frame(ID = genes)
write.table(topTable(fit, coef = 2, number = Inf), at("limma_id.tsv"), sep = "\t", row.names = FALSE)

if (length(args) > 1 && args[2] == "seurat") {
  suppressMessages(library(Seurat))
  data("pbmc_small", package = "SeuratObject")
  markers <- suppressMessages(FindMarkers(pbmc_small, ident.1 = "0", ident.2 = "1", logfc.threshold = 0, min.pct = 0))
  write.csv(markers, at("seurat.csv"))
}
