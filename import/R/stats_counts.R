# Statistics of read counts: per comparison, on its samples only, edgeR keeps the genes
# with enough reads (filterByExpr) and gives the normalization factors (calcNormFactors),
# limma's voom turns the counts into log2-CPM with precision weights, and lmFit + eBayes
# test the first group against the second, gene by gene.

# Normalization directory names and the calcNormFactors method each stands for.
countNormMethods <- c(tmm = "TMM", upperquartile = "upperquartile", none = "none")

# Test of the first group's counts (c1) against the second's (c2), genes as rows: `rows`,
# the genes that pass the filter, and for those the statistic, its p-value,
# Benjamini-Hochberg adjusted p-values, the average log2-CPM (voom's AveExpr), the group
# means of log2-CPM, group sizes and, per group, the samples whose count is zero.
# `where` names the experiment and comparison in messages.
testCounts <- function(c1, c2, method, where) {
  counts <- cbind(c1, c2)
  first <- rep(c(TRUE, FALSE), c(ncol(c1), ncol(c2)))
  design <- cbind(intercept = 1, firstVsSecond = as.numeric(first))
  y <- edgeR::DGEList(counts)
  keep <- edgeR::filterByExpr(y, group = factor(first))
  if (sum(keep) < 2) {
    fail(where, ": ", sum(keep), " of ", length(keep),
         " genes have enough reads to be tested (edgeR's filterByExpr); a test needs two")
  }
  y <- y[keep, , keep.lib.sizes = FALSE]
  y <- tryCatch(edgeR::calcNormFactors(y, method = countNormMethods[[method]]),
                warning = function(w) fail(where, ": normalization ", method, " fails: ", conditionMessage(w)))
  factors <- y$samples$norm.factors
  if (any(!is.finite(factors) | factors <= 0)) {
    s <- colnames(counts)[which(!is.finite(factors) | factors <= 0)[1]]
    fail(where, ": normalization ", method, " gives sample ", quoted(s), " no usable factor")
  }
  v <- limma::voom(y, design)
  fit <- suppressWarnings(limma::eBayes(limma::lmFit(v, design)))
  kept <- counts[keep, , drop = FALSE]
  p <- unname(fit$p.value[, 2])
  list(rows = which(keep), p = p, t = unname(fit$t[, 2]), adj = p.adjust(p, "BH"), avg = unname(fit$Amean),
       m1 = unname(rowMeans(v$E[, first, drop = FALSE])), m2 = unname(rowMeans(v$E[, !first, drop = FALSE])),
       n1 = rep(ncol(c1), sum(keep)), n2 = rep(ncol(c2), sum(keep)),
       flags1 = as.character(rowSums(kept[, first, drop = FALSE] == 0)),
       flags2 = as.character(rowSums(kept[, !first, drop = FALSE] == 0)))
}

# The statistics of counts, in the form run() takes for each kind of data (as
# arrayStatistics). A sample without any read cannot be normalized: it is left out of its
# comparisons, with a note. A gene that some of a comparison's samples lack (their count
# files do not list it) is left out of that comparison, with a note.
countStatistics <- list(
  prepare = function(pd, o) {
    if (!requireNamespace("edgeR", quietly = TRUE)) fail("--counts needs R's edgeR package (Debian: r-bioc-edger)")
    pd$empty <- colnames(pd$values)[colSums(pd$values, na.rm = TRUE) == 0]
    for (s in pd$empty) note("sample ", quoted(s), " has no reads (every count is 0); left out of its comparisons")
    pd
  },
  results = function(pd, samples, tests, method, o) {
    lapply(tests, function(t) {
      where <- paste0("experiment ", t$exp, ", ", t$name)
      groups <- strsplit(t$name, "_vs_", fixed = TRUE)[[1]]
      members <- list(setdiff(t$first, pd$empty), setdiff(t$second, pd$empty))
      for (k in 1:2) {
        if (length(members[[k]]) < 2) {
          fail(where, ": group ", quoted(groups[k]), " keeps ", length(members[[k]]),
               " sample(s) with reads; a test needs two")
        }
      }
      x <- pd$values[, c(members[[1]], members[[2]]), drop = FALSE]
      missing <- rowSums(is.na(x))
      complete <- which(missing == 0)
      partial <- sum(missing > 0 & missing < ncol(x))
      if (partial && method == o$norm[1]) {
        note(where, ": ", partial, " gene(s) that some of its samples lack are left out")
      }
      st <- testCounts(x[complete, members[[1]], drop = FALSE], x[complete, members[[2]], drop = FALSE], method, where)
      st$rows <- complete[st$rows]
      st
    })
  })
