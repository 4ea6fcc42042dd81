# The sample sheet and the comparisons, and which comparisons each experiment holds.

# Names that become directory or file names must stay one name, and group names must
# keep the "_vs_" of a comparison's file name unambiguous.
checkName <- function(name, what, where) {
  if (name == "" || grepl("/", name, fixed = TRUE) || startsWith(name, ".") ||
      grepl("[[:cntrl:]]", name, useBytes = TRUE)) {
    fail(where, quoted(name), " cannot be ", what, " (empty, or a \"/\", a leading \".\" or a control character)")
  }
}

readSheet <- function(path, known) {
  tab <- parseTable(readTextLines(path), path)
  m <- tab$cells
  if (ncol(m) < 3) fail(at(path, 1), "the sheet needs a sample column, an experiment column and a grouping column")
  if (!nrow(m)) fail(quoted(path), ": the sheet names no sample")
  checkUniqueIds(m[, 1], tab, "sample")
  groupings <- colnames(m)[-(1:2)]
  for (g in groupings) checkName(g, "a grouping name", at(path, 1))
  for (r in seq_len(nrow(m))) {
    where <- at(path, tab$lines[r])
    if (!m[r, 1] %in% known) fail(where, "sample ", quoted(m[r, 1]), " is in no expression file")
    exp <- m[r, 2]
    checkName(exp, "an experiment name", where)
    if (!grepl("^[^_]+_.", exp)) {
      fail(where, "experiment ", quoted(exp), " does not start with its platform and \"_\" (as in HGU95Av2_siteA)")
    }
    for (g in m[r, -(1:2)]) if (g != "") checkName(g, "a group name", where)
    # "a_vs" + "_vs_" + "b" would split as "a" and "vs_b".
    bad <- Filter(function(g) grepl("_vs_", g, fixed = TRUE) || endsWith(g, "_vs"), m[r, -(1:2)])
    if (length(bad)) fail(where, "group ", quoted(bad[1]), " contains \"_vs_\" or ends in \"_vs\"")
  }
  list(path = path, sample = m[, 1], exp = m[, 2], platform = sub("_.*", "", m[, 2]),
       groups = m[, -(1:2), drop = FALSE], lines = tab$lines)
}

# One comparison per line: "first_vs_second", optionally after its grouping and a tab.
# Blank lines and lines starting with "#" are passed over.
readComparisons <- function(path, sheet) {
  lines <- readTextLines(path)
  out <- list()
  for (k in seq_along(lines)) {
    line <- trimws(lines[k])
    if (line == "" || startsWith(line, "#")) next
    where <- at(path, k)
    cells <- splitCells(line)[[1]]
    if (length(cells) > 2) fail(where, "a comparison is \"first_vs_second\", optionally after its grouping and a tab")
    name <- cells[length(cells)]
    parts <- strsplit(name, "_vs_", fixed = TRUE)[[1]]
    if (length(parts) != 2 || endsWith(name, "_vs_") || any(parts == "")) {
      fail(where, quoted(name), " is not \"first_vs_second\" with two group names")
    }
    has <- function(g) all(parts %in% sheet$groups[, g])
    if (length(cells) == 2) {
      grouping <- cells[1]
      if (!grouping %in% colnames(sheet$groups)) fail(where, "the sheet has no grouping ", quoted(grouping))
      if (!has(grouping)) {
        fail(where, "grouping ", quoted(grouping), " has no group ", quoted(setdiff(parts, sheet$groups[, grouping])[1]))
      }
    } else {
      grouping <- Filter(has, colnames(sheet$groups))
      if (length(grouping) != 1) {
        fail(where, if (length(grouping)) "several groupings have" else "no grouping has",
             " both groups of ", quoted(name), "; put the grouping before it, then a tab")
      }
    }
    if (name %in% names(out)) fail(where, quoted(name), " is listed twice")
    out[[name]] <- list(name = name, grouping = grouping, first = parts[1], second = parts[2], line = k)
  }
  if (!length(out)) fail(quoted(path), ": no comparison listed")
  out
}

# Each comparison within each experiment whose samples hold both groups; a group with a
# single sample cannot be tested and is an error.
experimentComparisons <- function(rows, sheet, comparisons, exp) {
  out <- list()
  for (c in comparisons) {
    g <- sheet$groups[rows, c$grouping]
    in1 <- rows[g == c$first]
    in2 <- rows[g == c$second]
    if (!length(in1) || !length(in2)) next
    for (members in list(in1, in2)) {
      if (length(members) == 1) {
        fail(at(sheet$path, sheet$lines[members]), "group ", quoted(sheet$groups[members, c$grouping]),
             " of ", c$name, " has this one sample in experiment ", exp, "; a test needs two")
      }
    }
    out[[c$name]] <- list(name = c$name, first = sheet$sample[in1], second = sheet$sample[in2], exp = exp)
  }
  out
}
