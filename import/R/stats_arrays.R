# Statistics of arrays: normalization between arrays, and the test of two groups
# (limma's moderated t or Welch's t) probe by probe.

normMethods <- c("given", "quantile", "scale", "cyclicloess")

normalize <- function(x, method) {
  if (method == "given") return(x)
  limma::normalizeBetweenArrays(x, method = method)
}

# Test of group 1 (x1) against group 2 (x2), probe by probe: the statistic, its p-value,
# Benjamini-Hochberg adjusted p-values, the average over both groups, group means and counts.
testGroups <- function(x1, x2, statistic) {
  n1 <- rowSums(!is.na(x1))
  n2 <- rowSums(!is.na(x2))
  m1 <- rowMeans(x1, na.rm = TRUE)
  m2 <- rowMeans(x2, na.rm = TRUE)
  if (statistic == "welch") {
    v1 <- rowSums((x1 - m1)^2, na.rm = TRUE) / (n1 - 1)
    v2 <- rowSums((x2 - m2)^2, na.rm = TRUE) / (n2 - 1)
    se2 <- v1 / n1 + v2 / n2
    t <- (m1 - m2) / sqrt(se2)
    df <- se2^2 / ((v1 / n1)^2 / (n1 - 1) + (v2 / n2)^2 / (n2 - 1))
    t[n1 < 2 | n2 < 2 | !is.finite(t)] <- NA
    p <- 2 * pt(-abs(t), df)
  } else {
    x <- cbind(x1, x2)
    design <- cbind(intercept = 1, firstVsSecond = rep(c(1, 0), c(ncol(x1), ncol(x2))))
    fit <- suppressWarnings(limma::eBayes(limma::lmFit(x, design)))
    t <- fit$t[, 2]
    p <- fit$p.value[, 2]
  }
  p[!is.finite(p)] <- NA
  t[is.na(p)] <- NA
  n <- n1 + n2
  avg <- (ifelse(n1 > 0, m1 * n1, 0) + ifelse(n2 > 0, m2 * n2, 0)) / n
  m1[n1 == 0] <- NA
  m2[n2 == 0] <- NA
  avg[n == 0] <- NA
  list(p = unname(p), t = unname(t), adj = p.adjust(p, "BH"), avg = unname(avg),
       m1 = unname(m1), m2 = unname(m2), n1 = unname(n1), n2 = unname(n2))
}

# The rule GEO's own analysis applies: values spread like raw intensities are taken to log2.
needsLog2 <- function(x) {
  q <- quantile(x, c(0, 0.25, 0.5, 0.75, 0.99, 1), na.rm = TRUE, names = FALSE)
  q[5] > 100 || (q[6] - q[1] > 50 && q[2] > 0)
}

toLog2 <- function(values, mode, platform) {
  if (!any(!is.na(values))) return(values)
  if (mode == "no" || (mode == "auto" && !needsLog2(values))) return(values)
  if (mode == "auto") note("platform ", platform, ": values look like intensities; taking log2")
  values[!is.na(values) & values <= 0] <- NA
  log2(values)
}

# Which values count as absent, probe by array (NULL: none): an absent call ("A"), and
# with --flag-below Q a value below the Q-quantile (R's default, type 7) of its own
# array's values on the platform, taken after log2, before normalization.
absentCalls <- function(pd, flagBelow) {
  absent <- if (!is.null(pd$calls)) !is.na(pd$calls) & pd$calls == "A"
  if (is.null(flagBelow)) return(absent)
  low <- apply(pd$values, 2, function(v) !is.na(v) & v < quantile(v, flagBelow, na.rm = TRUE, names = FALSE))
  low <- matrix(low, nrow(pd$values), dimnames = dimnames(pd$values))
  if (is.null(absent)) low else absent | low
}

# The statistics of arrays, in the form run() takes for each kind of data: prepare(pd, o)
# once per platform; results(pd, samples, tests, method, o, each) per experiment and
# normalization, which calls each(test, result) for one comparison after the other: the
# columns of testGroups and the flag counts of both groups (flags1, flags2), one per
# probe of pd, in pd's order.
arrayStatistics <- list(
  prepare = function(pd, o) {
    pd$values <- toLog2(pd$values, o$log2, pd$name)
    pd$absent <- absentCalls(pd, o$flagBelow)
    pd$calls <- NULL
    pd
  },
  results = function(pd, samples, tests, method, o, each) {
    x <- normalize(pd$values[, samples, drop = FALSE], method)
    flags <- function(s) {
      if (is.null(pd$absent)) rep("0", length(pd$probes))
      else as.character(rowSums(pd$absent[, s, drop = FALSE]))
    }
    for (t in tests) {
      st <- testGroups(x[, t$first, drop = FALSE], x[, t$second, drop = FALSE], o$statistic)
      each(t, c(st, list(flags1 = flags(t$first), flags2 = flags(t$second))))
    }
  })
