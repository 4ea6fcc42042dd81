# Simulates an RNA-seq study of clear cell renal carcinoma against normal kidney: read
# counts of real human genes at two test sites, whose tumour-against-normal changes are
# those that GSE781 shows on the HG-U133A array. The counts are simulated; no read was
# sequenced.
#
#   Rscript --vanilla simulate_counts.R [--depth MILLIONS] [--replicates N] [--seed S]
#                                       ARRAY_RESULT OUT
#
# ARRAY_RESULT: the test result file HGU133A_GSE781/given/ccRCC_vs_normal of the GSE781
# example (examples/make_real.sh). OUT (a new directory) gets counts.tsv.gz (Entrez gene
# ids, then one column per sample), sheet.tsv and comparisons.tsv for concord-import
# --counts, and truth.tsv (each gene's abundance, dispersion and true log2 fold change).
#
# The model, gene by gene (Entrez genes measured by HG-U133A, each by its probe set of
# highest average signal):
#   - true log2 fold change: the array's tumour-against-normal difference of means where
#     the array finds it (BH-adjusted p < 0.05), else 0;
#   - abundance in normal kidney: log-normal counts per million (median about 11, the
#     highest some 10,000), ranked like the array's signal in normal tissue with a
#     correlation of 0.8; in tumour the same times 2^change, both scaled to a million;
#   - each site its own gene-wise bias (log-normal, sd 0.3), as protocols differ;
#   - negative binomial counts with dispersion 0.12 + 0.3 / sqrt(CPM + 1), scattered
#     log-normally (sd 0.4) gene by gene: biological coefficients of variation of about
#     0.35 for well-expressed genes to 0.65 for rare ones, as in human tissue;
#   - library sizes of DEPTH million reads (default 20) times a log-normal factor (sd 0.25);
#   - REPLICATES tumour and REPLICATES normal samples per site (default 5).

usage <- "usage: simulate_counts.R [--depth MILLIONS] [--replicates N] [--seed S] ARRAY_RESULT OUT"
args <- commandArgs(trailingOnly = TRUE)
opt <- list(depth = 20, replicates = 5, seed = 781)
rest <- character()
while (length(args)) {
  if (args[1] %in% c("--depth", "--replicates", "--seed") && length(args) > 1) {
    opt[[sub("^--", "", args[1])]] <- as.numeric(args[2])
    args <- args[-(1:2)]
  } else {
    rest <- c(rest, args[1])
    args <- args[-1]
  }
}
if (length(rest) != 2 || any(is.na(unlist(opt))) || opt$depth <= 0 || opt$replicates < 2) stop(usage)
out <- rest[2]
if (file.exists(out)) stop(out, ": exists already")

# Genes: Entrez ids of the array, each by its probe set of highest average signal.
array <- read.delim(rest[1], colClasses = "character", quote = "", check.names = FALSE)
array <- array[grepl("^[0-9]+$", array$EntrezGene) & array$MeanGrp1 != "NA" & array$MeanGrp2 != "NA", ]
num <- function(x) as.numeric(x)
array <- array[order(array$EntrezGene, -num(array$MeanAllInts), array$ProbeSetID), ]
array <- array[!duplicated(array$EntrezGene), ]
array <- array[order(num(array$EntrezGene)), ]
genes <- array$EntrezGene
G <- length(genes)
change <- ifelse(num(array$AdjPValue) < 0.05, num(array$MeanGrp1) - num(array$MeanGrp2), 0)
change[is.na(change)] <- 0

set.seed(opt$seed)
# Abundance in normal tissue, ranked like the array's signal (correlation 0.8).
signal <- qnorm((rank(num(array$MeanGrp2), ties.method = "first") - 0.5) / G)
z <- 0.8 * signal + 0.6 * rnorm(G)
z <- qnorm((rank(z, ties.method = "first") - 0.5) / G)
cpmNormal <- 2^(3.5 + 2.5 * z)
cpmNormal <- cpmNormal / sum(cpmNormal) * 1e6
cpmTumour <- cpmNormal * 2^change
cpmTumour <- cpmTumour / sum(cpmTumour) * 1e6
dispersion <- (0.12 + 0.3 / sqrt((cpmNormal + cpmTumour) / 2 + 1)) * exp(rnorm(G, 0, 0.4))

n <- opt$replicates
sites <- c(A = "RNAseq_siteA", B = "RNAseq_siteB")
counts <- list()
sheet <- data.frame()
for (s in names(sites)) {
  bias <- exp(rnorm(G, 0, 0.3))
  for (tissue in c("ccRCC", "normal")) {
    share <- (if (tissue == "ccRCC") cpmTumour else cpmNormal) * bias
    share <- share / sum(share)
    for (k in seq_len(n)) {
      name <- sprintf("%s_%s%02d", s, if (tissue == "ccRCC") "T" else "N", k)
      library <- opt$depth * 1e6 * exp(rnorm(1, 0, 0.25))
      counts[[name]] <- rnbinom(G, mu = library * share, size = 1 / dispersion)
      sheet <- rbind(sheet, data.frame(sample = name, experiment = sites[[s]], tissue = tissue))
    }
  }
}

dir.create(out, recursive = TRUE)
con <- gzfile(file.path(out, "counts.tsv.gz"), "w")
write.table(data.frame(gene = genes, counts, check.names = FALSE), con, sep = "\t", quote = FALSE, row.names = FALSE)
close(con)
write.table(sheet, file.path(out, "sheet.tsv"), sep = "\t", quote = FALSE, row.names = FALSE)
writeLines("ccRCC_vs_normal", file.path(out, "comparisons.tsv"))
write.table(data.frame(gene = genes, probe = array$ProbeSetID, cpmNormal = signif(cpmNormal, 6),
                       cpmTumour = signif(cpmTumour, 6), dispersion = signif(dispersion, 6),
                       log2FoldChange = signif(change, 6)),
            file.path(out, "truth.tsv"), sep = "\t", quote = FALSE, row.names = FALSE)
cat(sprintf("simulate_counts: %d genes (%d changed), %d samples of %g million reads at two sites, in %s\n",
            G, sum(change != 0), 4 * n, opt$depth, out))
