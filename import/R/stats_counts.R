# Statistics of read counts: per comparison, on its samples only, edgeR keeps the genes
# with enough reads (filterByExpr) and gives the normalization factors (calcNormFactors),
# limma's voom turns the counts into log2-CPM with precision weights, and lmFit + eBayes
# test the first group against the second, gene by gene.

# Normalization directory names and the calcNormFactors method each stands for.
countNormMethods <- c(tmm = "TMM", upperquartile = "upperquartile", none = "none")

# Test of the first group's counts against the second's, genes as rows: `counts()` gives
# the matrix of both (a function, so that the matrix is held only as long as edgeR needs
# it), `first` marks the columns of the first group. The result: `rows`, the genes that
# pass the filter, and for those the statistic, its p-value, Benjamini-Hochberg adjusted
# p-values, the average log2-CPM (voom's AveExpr), the group means of log2-CPM, group
# sizes and, per group, the samples whose count is zero. `where` names the experiment and
# comparison in messages.
testCounts <- function(counts, first, method, where) {
  design <- cbind(intercept = 1, firstVsSecond = as.numeric(first))
  y <- edgeR::DGEList(counts())
  keep <- edgeR::filterByExpr(y, group = factor(first))
  if (sum(keep) < 2) {
    fail(where, ": ", sum(keep), " of ", length(keep),
         " genes have enough reads to be tested (edgeR's filterByExpr); a test needs two")
  }
  y <- y[keep, , keep.lib.sizes = FALSE]
  zeros <- y$counts == 0
  flags1 <- as.character(rowSums(zeros[, first, drop = FALSE]))
  flags2 <- as.character(rowSums(zeros[, !first, drop = FALSE]))
  rm(zeros)
  y <- tryCatch(edgeR::calcNormFactors(y, method = countNormMethods[[method]]),
                warning = function(w) fail(where, ": normalization ", method, " fails: ", conditionMessage(w)))
  factors <- y$samples$norm.factors
  if (any(!is.finite(factors) | factors <= 0)) {
    s <- colnames(y)[which(!is.finite(factors) | factors <= 0)[1]]
    fail(where, ": normalization ", method, " gives sample ", quoted(s), " no usable factor")
  }
  v <- limma::voom(y, design)
  rm(y)
  fit <- suppressWarnings(limma::eBayes(limma::lmFit(v, design)))
  p <- unname(fit$p.value[, 2])
  list(rows = which(keep), p = p, t = unname(fit$t[, 2]), adj = p.adjust(p, "BH"), avg = unname(fit$Amean),
       m1 = unname(rowMeans(v$E[, first, drop = FALSE])), m2 = unname(rowMeans(v$E[, !first, drop = FALSE])),
       n1 = rep(sum(first), sum(keep)), n2 = rep(sum(!first), sum(keep)), flags1 = flags1, flags2 = flags2)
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
  results = function(pd, samples, tests, method, o, each) {
    for (t in tests) {
      where <- paste0("experiment ", t$exp, ", ", t$name)
      groups <- strsplit(t$name, "_vs_", fixed = TRUE)[[1]]
      members <- list(setdiff(t$first, pd$empty), setdiff(t$second, pd$empty))
      for (k in 1:2) {
        if (length(members[[k]]) < 2) {
          fail(where, ": group ", quoted(groups[k]), " keeps ", length(members[[k]]),
               " sample(s) with reads; a test needs two")
        }
      }
      columns <- c(members[[1]], members[[2]])
      # The genes that all of the comparison's samples have; NULL: every gene.
      complete <- NULL
      if (anyNA(pd$values)) {
        missing <- rowSums(is.na(pd$values[, columns, drop = FALSE]))
        complete <- which(missing == 0)
        partial <- sum(missing > 0 & missing < length(columns))
        if (partial && method == o$norm[1]) {
          note(where, ": ", partial, " gene(s) that some of its samples lack are left out")
        }
      }
      counts <- function() {
        if (is.null(complete)) pd$values[, columns, drop = FALSE] else pd$values[complete, columns, drop = FALSE]
      }
      st <- testCounts(counts, rep(c(TRUE, FALSE), lengths(members)), method, where)
      if (!is.null(complete)) st$rows <- complete[st$rows]
      each(t, st)
    }
  })
