# Writes the leukaemia example's comparisons as limma topTable() tables, as a user of
# limma would: per site and normalization (as given, and quantile between the site's
# arrays), lmFit and eBayes of the first group against the second, write.csv of topTable.
# Also writes the sheet of tables for concord-import --tables.
#
#   Rscript --vanilla all_toptables.R MATRIX SHEET COMPARISONS OUT
suppressMessages(library(limma))
args <- commandArgs(trailingOnly = TRUE)
x <- as.matrix(read.delim(args[1], row.names = 1, check.names = FALSE, colClasses = c("character")))
storage.mode(x) <- "double"
sheet <- read.delim(args[2], colClasses = "character", check.names = FALSE)
comparisons <- read.delim(args[3], header = FALSE, colClasses = "character", comment.char = "#")
out <- args[4]
dir.create(out, showWarnings = FALSE)
rows <- character()
for (exp in unique(sheet$experiment)) {
  mine <- sheet[sheet$experiment == exp, ]
  for (norm in c("given", "quantile")) {
    e <- x[, mine$sample]
    if (norm == "quantile") e <- normalizeBetweenArrays(e, method = "quantile")
    for (k in seq_len(nrow(comparisons))) {
      grouping <- comparisons[k, 1]
      groups <- strsplit(comparisons[k, 2], "_vs_", fixed = TRUE)[[1]]
      first <- mine$sample[mine[[grouping]] == groups[1]]
      second <- mine$sample[mine[[grouping]] == groups[2]]
      design <- cbind(intercept = 1, firstVsSecond = rep(c(1, 0), c(length(first), length(second))))
      fit <- eBayes(lmFit(e[, c(first, second)], design))
      file <- sprintf("%s_%s_%s.csv", exp, norm, comparisons[k, 2])
      write.csv(topTable(fit, coef = 2, number = Inf), file.path(out, file))
      rows <- c(rows, paste(file, exp, comparisons[k, 2], "probe", norm, length(first), length(second), sep = "\t"))
    }
  }
}
writeLines(c("file\texperiment\tcomparison\tids\tnormalization\tn1\tn2", rows), file.path(out, "sheet.tsv"))
