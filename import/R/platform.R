# Platforms: one matrix per platform of the sheet, over every probe its samples measured.

# Where the sample's values, calls and GEO platform are found among the blocks.
locateSamples <- function(blocks) {
  where <- list()
  for (b in seq_along(blocks)) {
    for (s in colnames(blocks[[b]]$values)) {
      if (!is.null(where[[s]])) {
        fail(quoted(blocks[[b]]$path), ": sample ", quoted(s), " is also in ", quoted(blocks[[where[[s]]]]$path))
      }
      where[[s]] <- b
    }
  }
  where
}

# The GEO platform of the sheet's samples on one platform, when the files name it.
geoPlatform <- function(platform, sheet, blocks, where) {
  rows <- which(sheet$platform == platform)
  gpl <- vapply(sheet$sample[rows], function(s) blocks[[where[[s]]]]$gpl[[s]], "")
  known <- unique(gpl[!is.na(gpl)])
  if (length(known) > 1) {
    r <- rows[match(known[2], gpl)]
    fail(at(sheet$path, sheet$lines[r]), "sample ", quoted(sheet$sample[r]), " is on ", quoted(known[2]),
         " while other samples of platform ", platform, " are on ", quoted(known[1]))
  }
  if (length(known)) known else NA_character_
}

platformData <- function(platform, sheet, blocks, where, annotation, extraCalls) {
  samples <- sheet$sample[sheet$platform == platform]
  # Spot ids follow the annotation table's rows, then the probes it lacks in the order
  # the expression files first list them: the same probe keeps its id in every
  # experiment of the platform.
  inBlocks <- unique(unlist(where[samples], use.names = FALSE))
  seen <- unique(unlist(lapply(inBlocks, function(k) rownames(blocks[[k]]$values)), use.names = FALSE))
  universe <- unique(c(annotation$ids, seen))
  probes <- universe[sort(match(seen, universe))]
  # A file that holds just the platform's probes and samples, in order, is taken as it
  # is: a large matrix is then held once.
  whole <- length(inBlocks) == 1 && identical(dimnames(blocks[[inBlocks]]$values), list(probes, samples))
  values <- if (whole) blocks[[inBlocks]]$values
            else matrix(NA_real_, length(probes), length(samples), dimnames = list(probes, samples))
  # Detection calls only where a file gives them; the calls of --calls files override.
  withCalls <- length(extraCalls) || any(vapply(blocks[inBlocks], function(b) !is.null(b$calls), TRUE))
  calls <- if (withCalls) matrix(NA_character_, length(probes), length(samples), dimnames = list(probes, samples))
  for (k in inBlocks) {
    b <- blocks[[k]]
    mine <- samples[vapply(samples, function(s) where[[s]] == k, TRUE)]
    rowsAt <- match(rownames(b$values), probes)
    # Column by column: no copy of the whole block on the way.
    if (!whole) for (s in mine) values[rowsAt, s] <- b$values[, s]
    if (!is.null(b$calls)) calls[rowsAt, mine] <- b$calls[, mine]
  }
  for (c in extraCalls) {
    mine <- intersect(colnames(c), samples)
    shared <- intersect(rownames(c), probes)
    if (length(mine)) calls[shared, mine] <- c[shared, mine]
  }
  list(name = platform, probes = probes,
       spotIds = match(probes, universe), values = values, calls = calls, annotation = annotation)
}
