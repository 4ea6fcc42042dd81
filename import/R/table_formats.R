# Differential-expression result tables as the tools write them, recognised by their
# header: which column holds each gene's id, p-value, log2 fold change, statistic,
# average expression and adjusted p-value, and how each becomes what a test result holds.

# Per format: the columns it must have (`needs`), and for each field the column it is
# read from (NA: the row names, the first column when its header cell is empty). `id`
# may list columns in order of preference; `lfcScale` turns the fold change into log2,
# `mean` says how the average expression becomes one on a log2 scale, `stat` how the
# statistic becomes a signed one.
tableFormats <- list(
  DESeq2 = list(needs = c("baseMean", "log2FoldChange", "pvalue"), id = NA, p = "pvalue", lfc = "log2FoldChange",
                stat = "stat", mean = "baseMean", meanScale = "log2", adj = "padj"),
  edgeR = list(needs = c("logFC", "logCPM", "PValue"), id = NA, p = "PValue", lfc = "logFC",
               stat = c("F", "LR"), statScale = "signedRoot", mean = "logCPM", adj = "FDR"),
  limma = list(needs = c("logFC", "AveExpr", "t", "P.Value"), id = c("ID", NA), p = "P.Value", lfc = "logFC",
               stat = "t", mean = "AveExpr", adj = "adj.P.Val"),
  Seurat = list(needs = c("p_val", "avg_log2FC", "p_val_adj"), id = NA, p = "p_val", lfc = "avg_log2FC", adj = "p_val_adj"),
  # Seurat before version 4 wrote natural-log fold changes.
  `Seurat (natural log)` = list(needs = c("p_val", "avg_logFC", "p_val_adj"), id = NA, p = "p_val", lfc = "avg_logFC",
                                lfcScale = 1 / log(2), adj = "p_val_adj"),
  scanpy = list(needs = c("names", "scores", "logfoldchanges", "pvals"), id = "names", p = "pvals",
                lfc = "logfoldchanges", stat = "scores", adj = "pvals_adj"))

columnFields <- c("id", "p", "lfc", "stat", "mean")
# Every field a table's columns are read for.
tableFields <- c(columnFields, "adj")

# The format --columns id=NAME,p=NAME,lfc=NAME[,stat=NAME][,mean=NAME] describes; the mean
# is taken as an average on a log2 scale.
columnsFormat <- function(value) {
  pairs <- strsplit(strsplit(value, ",", fixed = TRUE)[[1]], "=", fixed = TRUE)
  ok <- length(pairs) && all(lengths(pairs) == 2)
  fields <- if (ok) vapply(pairs, `[`, "", 1) else character()
  if (!ok || !all(fields %in% columnFields) || anyDuplicated(fields) || !all(c("id", "p", "lfc") %in% fields)) {
    fail("--columns takes id=NAME,p=NAME,lfc=NAME and optionally stat=NAME and mean=NAME, not ", quoted(value))
  }
  f <- setNames(lapply(pairs, `[`, 2), fields)
  f$needs <- unlist(f[intersect(columnFields, fields)], use.names = FALSE)
  f
}

# The format of a table with this header (the row names' column named ""), or a failure
# that names the columns found and the formats known. `given`: the --columns format.
tableFormat <- function(header, path, line, given = NULL) {
  if (!is.null(given)) {
    missing <- setdiff(given$needs, header)
    if (!length(missing)) return(c(given, list(name = "--columns")))
    fail(at(path, line), "no column ", quoted(missing[1]), " that --columns names; the columns are ",
         paste(quoted(header[header != ""]), collapse = ", "))
  }
  for (name in names(tableFormats)) {
    f <- tableFormats[[name]]
    if (all(f$needs %in% header)) return(c(f, list(name = name)))
  }
  known <- vapply(names(tableFormats), function(n) paste0(n, " (", paste(tableFormats[[n]]$needs, collapse = ", "), ")"), "")
  fail(at(path, line), "not a table of a known format; its columns are ", paste(quoted(header[header != ""]), collapse = ", "),
       "; the formats known are ", paste(known, collapse = "; "), "; or name the columns with --columns")
}

# The column (index) of a field in a table of format f, or NA where the table has none.
formatColumn <- function(f, field, header) {
  for (name in f[[field]]) {
    if (is.na(name)) {
      if (header[1] == "") return(1L)
    } else if (name %in% header) {
      return(match(name, header))
    }
  }
  NA_integer_
}

# The fields of a test result from a table's numbers: `cols` the numeric columns by field
# (NULL where absent). The group means lie half the log2 fold change on either side of the
# average expression (0 where the table has none, which is then written as absent); a
# table without a statistic gets the signed normal deviate of its two-sided p-value.
tableResult <- function(f, cols) {
  lfc <- cols$lfc * (if (is.null(f$lfcScale)) 1 else f$lfcScale)
  avg <- cols$mean
  if (identical(f$meanScale, "log2") && !is.null(avg)) avg <- ifelse(avg > 0, log2(avg), NA_real_)
  centre <- if (is.null(avg)) 0 else avg
  t <- cols$stat
  if (identical(f$statScale, "signedRoot") && !is.null(t)) t <- sign(cols$lfc) * sqrt(t)
  if (is.null(t)) t <- sign(cols$lfc) * qnorm(cols$p / 2, lower.tail = FALSE)
  t[!is.finite(t) & !is.na(t) & cols$p == 0] <- NA
  list(p = cols$p, t = t, adj = if (is.null(cols$adj)) p.adjust(cols$p, "BH") else cols$adj,
       avg = if (is.null(avg)) rep(NA_real_, length(lfc)) else avg,
       m1 = centre + lfc / 2, m2 = centre - lfc / 2)
}
