# --into OUT: the import is added to an existing tree. The new experiments are written
# into the staging directory as for a new output; the existing tree's files are then
# linked (or copied) beside them, the mapping files merged, and the staging directory
# takes the place of OUT. OUT is not changed before that: a failure or an interrupt
# leaves it as it was.

checkInto <- function(out) {
  if (!dir.exists(file.path(out, "tree"))) fail(quoted(out), ": not an import to add to (it has no tree folder)")
}

experimentsOf <- function(root) {
  dirs <- list.files(file.path(root, "tree"), all.files = TRUE, no.. = TRUE)
  dirs[dir.exists(file.path(root, "tree", dirs))]
}

# The rows of a mapping file as lists of cells, each as wide as the header (cells beyond
# the header's last column are read by no tool, missing ones are empty).
mappingRows <- function(path) {
  cells <- splitCells(readTextLines(path))
  width <- length(cells[[1]])
  list(header = cells[[1]], rows = lapply(cells[-1], function(r) c(r, rep("", width))[seq_len(width)]))
}

# The k-th row of a RefSeq in one file meets the k-th row of that RefSeq in the other:
# the existing rows stay as they are, in their order, and gain the new platforms' columns;
# the new rows that meet none follow. The new import ties each probe to one RefSeq, so
# where its row goes changes nothing the tools read.
mergeMappings <- function(old, new, path) {
  a <- mappingRows(old)
  b <- mappingRows(new)
  key <- function(m) {
    refSeq <- vapply(m$rows, `[`, "", 1)
    paste(refSeq, ave(seq_along(refSeq), refSeq, FUN = seq_along), sep = "\r")
  }
  ka <- key(a)
  kb <- key(b)
  empty <- rep("", length(b$header) - 1)
  lines <- vapply(seq_along(a$rows), function(r) {
    k <- match(ka[r], kb)
    paste(c(a$rows[[r]], if (is.na(k)) empty else b$rows[[k]][-1]), collapse = "\t")
  }, "")
  rest <- which(!kb %in% ka)
  added <- vapply(b$rows[rest], function(r) paste(c(r[1], rep("", length(a$header) - 1), r[-1]), collapse = "\t"), "")
  writeLinesTo(c(paste(c(a$header, b$header[-1]), collapse = "\t"), lines, added), path)
}

# The existing files linked (copied where links cannot be made) into the staging
# directory, after the checks that nothing of the addition is there already.
mergeInto <- function(out, staging) {
  old <- experimentsOf(out)
  new <- experimentsOf(staging)
  oldMapping <- file.path(out, "refseq_mapping.tsv")
  newMapping <- file.path(staging, "refseq_mapping.tsv")
  for (exp in new) if (exp %in% old) fail(quoted(out), ": has experiment ", quoted(exp), " already")
  platforms <- unique(c(sub("_.*", "", old), if (file.exists(oldMapping)) mappingRows(oldMapping)$header[-1]))
  for (p in unique(sub("_.*", "", new))) {
    if (p %in% platforms) fail(quoted(out), ": has platform ", quoted(p), " already; an addition brings new platforms")
  }
  files <- list.files(out, recursive = TRUE, all.files = TRUE, no.. = TRUE)
  files <- files[files != "refseq_mapping.tsv"]
  for (d in unique(dirname(files))) dir.create(file.path(staging, d), recursive = TRUE, showWarnings = FALSE)
  for (f in files) {
    from <- file.path(out, f)
    to <- file.path(staging, f)
    if (!suppressWarnings(file.link(from, to)) && !file.copy(from, to, copy.date = TRUE)) {
      fail(quoted(from), ": cannot be linked or copied into ", quoted(staging))
    }
  }
  if (file.exists(oldMapping) && file.exists(newMapping)) {
    merged <- file.path(staging, ".refseq_mapping.tsv.merged")
    mergeMappings(oldMapping, newMapping, merged)
    if (!file.rename(merged, newMapping)) fail(quoted(newMapping), ": cannot be replaced")
    note("refseq_mapping.tsv: the new platforms' columns added to those of ", quoted(oldMapping))
  } else if (file.exists(oldMapping) && !file.copy(oldMapping, newMapping, copy.date = TRUE)) {
    fail(quoted(oldMapping), ": cannot be copied into ", quoted(staging))
  }
}

# OUT set aside, the staging directory renamed to OUT, the old one removed; OUT is back
# as it was if the second rename fails.
replaceWith <- function(out, staging) {
  aside <- file.path(dirname(out), sprintf(".%s.replaced-%d", basename(out), Sys.getpid()))
  if (!file.rename(out, aside)) fail(quoted(out), ": cannot be renamed to ", quoted(aside))
  if (!file.rename(staging, out)) {
    file.rename(aside, out)
    fail(quoted(out), ": cannot rename ", quoted(staging), " to it")
  }
  unlink(aside, recursive = TRUE)
}
