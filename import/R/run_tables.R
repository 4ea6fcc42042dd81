# The import of result tables (--tables): one table per comparison, as its sheet says,
# written into the tree as the other imports write theirs: spot ids the same in every
# experiment of a platform, identifier columns and refseq_mapping.tsv from the gene ids.

tableIdKinds <- c(geneIdKinds, "refseq", "probe")

# The sheet of tables: a header line naming file, experiment, comparison, ids and
# optionally normalization, n1 and n2 (in any order), then one row per table.
readTableSheet <- function(path, files) {
  tab <- parseTable(readTextLines(path), path)
  m <- tab$cells
  header <- colnames(m)
  needed <- c("file", "experiment", "comparison", "ids")
  missing <- setdiff(needed, header)
  if (length(missing)) {
    fail(at(path, 1), "the sheet of tables has no column ", quoted(missing[1]),
         " (it needs file, experiment, comparison, ids, and may have normalization, n1, n2)")
  }
  extra <- setdiff(header, c(needed, "normalization", "n1", "n2"))
  if (length(extra)) fail(at(path, 1), "the sheet of tables has an unknown column ", quoted(extra[1]))
  if (!nrow(m)) fail(quoted(path), ": the sheet names no table")
  col <- function(name, default) if (name %in% header) m[, name] else rep(default, nrow(m))
  rows <- data.frame(file = m[, "file"], exp = m[, "experiment"], comparison = m[, "comparison"], ids = m[, "ids"],
                     norm = col("normalization", "given"), n1 = col("n1", ""), n2 = col("n2", ""),
                     line = tab$lines, stringsAsFactors = FALSE)
  rows$norm[rows$norm == ""] <- "given"
  rows$platform <- sub("_.*", "", rows$exp)
  for (r in seq_len(nrow(rows))) {
    x <- rows[r, ]
    where <- at(path, x$line)
    if (!x$file %in% files) fail(where, "table ", quoted(x$file), " is not among the tables given")
    checkName(x$exp, "an experiment name", where)
    if (!grepl("^[^_]+_.", x$exp)) {
      fail(where, "experiment ", quoted(x$exp), " does not start with its platform and \"_\" (as in HGU95Av2_siteA)")
    }
    checkName(x$norm, "a normalization name", where)
    checkName(x$comparison, "a comparison name", where)
    parts <- strsplit(x$comparison, "_vs_", fixed = TRUE)[[1]]
    if (length(parts) != 2 || endsWith(x$comparison, "_vs_") || any(parts == "")) {
      fail(where, quoted(x$comparison), " is not \"first_vs_second\" with two group names")
    }
    if (!x$ids %in% tableIdKinds) fail(where, "ids must be ", paste(tableIdKinds, collapse = ", "), ", not ", quoted(x$ids))
    for (n in c(x$n1, x$n2)) {
      if (n != "" && !grepl("^[0-9]{1,9}$", n)) fail(where, "a group size is a whole number, not ", quoted(n))
    }
  }
  key <- paste(rows$exp, rows$norm, rows$comparison, sep = "/")
  d <- which(duplicated(key))
  if (length(d)) {
    fail(at(path, rows$line[d[1]]), "experiment ", rows$exp[d[1]], ", normalization ", rows$norm[d[1]], " has ",
         rows$comparison[d[1]], " also on line ", rows$line[match(key[d[1]], key)])
  }
  for (platform in unique(rows$platform)) {
    kinds <- unique(rows$ids[rows$platform == platform])
    if (length(kinds) > 1) {
      r <- which(rows$platform == platform & rows$ids == kinds[2])[1]
      fail(at(path, rows$line[r]), "platform ", platform, " has ids ", kinds[1], " elsewhere; one platform, one kind of id")
    }
  }
  unused <- setdiff(files, rows$file)
  if (length(unused)) fail(quoted(unused[1]), ": the sheet ", quoted(path), " names no such table")
  rows
}

# One table's numbers, checked: ids once each, p-values in [0, 1]; any cell of a column
# read that is neither a number nor a text of no value is an error.
# A table read by fastTable has its columns read as numbers already, and no cell texts.
tableNumbers <- function(tab, given) {
  header <- if (is.null(tab$cells)) tab$header else colnames(tab$cells)
  f <- tableFormat(header, tab$path, tab$lines[1] - 1, given)
  idCol <- formatColumn(f, "id", header)
  if (is.na(idCol)) fail(at(tab$path, tab$lines[1] - 1), "the ", f$name, " table has no gene id column (its row names)")
  ids <- if (is.null(tab$cells)) tab$columns[[idCol]] else tab$cells[, idCol]
  checkUniqueIds(ids, tab, "gene id")
  numbers <- function(field) {
    k <- formatColumn(f, field, header)
    if (is.na(k)) return(NULL)
    if (is.null(tab$cells)) return(tab$columns[[k]])
    as.vector(toValues(tab$cells[, k, drop = FALSE], tab))
  }
  fields <- tableFields[-1]
  cols <- setNames(lapply(fields, numbers), fields)
  bad <- !is.na(cols$p) & (cols$p < 0 | cols$p > 1)
  if (any(bad)) {
    k <- which(bad)[1]
    fail(at(tab$path, tab$lines[k]), "p-value ", quoted(tab$cells[k, formatColumn(f, "p", header)]), " of ",
         quoted(ids[k]), " is not between 0 and 1")
  }
  c(list(ids = ids), tableResult(f, cols))
}

# The annotation of a platform's ids: the platform table given (probe ids) or the gene
# ids tied to RefSeq; NULL for probe ids without a table.
tableAnnotation <- function(platform, kind, ids, given) {
  if (kind == "probe") return(given[[platform]])
  if (!is.null(given[[platform]])) {
    fail("--annotation for platform ", platform, ": its tables have ", kind, " ids, not a platform's probe ids")
  }
  if (kind == "refseq") {
    acc <- sub("[.][0-9]+$", "", ids)
    acc[!grepl("^[A-Z]{2}_[0-9]+$", acc)] <- NA
    return(list(path = "RefSeq ids", ids = ids, columns = list(genBank = setNames(acc, ids), refSeq = setNames(acc, ids))))
  }
  geneAnnotation(ids, kind)
}

runTables <- function(o, staging) {
  rows <- readTableSheet(o$sheet, o$inputs)
  given <- annotationsByPlatform(o$annotation, unique(rows$platform))
  columns <- if (!is.null(o$columns)) columnsFormat(o$columns)
  # Each table read once, however many rows of the sheet name it. Its ids and numbers
  # wait in the staging directory until the spot ids of its platform are known; only the
  # gene ids of each platform are held.
  files <- unique(rows$file)
  held <- file.path(staging, ".numbers")
  dir.create(held)
  heldAt <- function(file) file.path(held, match(file, files))
  # The tables are independent of each other: read over the workers, which gather the
  # gene ids of each platform.
  platformsOf <- split(rows$platform, rows$file)
  seenIds <- inWorkers(files, function(file) {
    st <- tableNumbers(readResultTable(file, fastFields(columns)), columns)
    saveRDS(st, heldAt(file), compress = FALSE)
    ids <- list(st$ids)
    setNames(rep(ids, length(unique(platformsOf[[file]]))), unique(platformsOf[[file]]))
  }, fold = function(seen, more) {
    for (platform in names(more)) seen[[platform]] <- unique(c(seen[[platform]], more[[platform]]))
    seen
  })
  written <- 0
  data <- list()
  for (platform in unique(rows$platform)) {
    mine <- rows[rows$platform == platform, ]
    kind <- mine$ids[1]
    # Spot ids follow the platform table, then the other ids in text order: the same
    # whatever order the tables list their genes in.
    seen <- sort(seenIds[[platform]], method = "radix")
    annotation <- tableAnnotation(platform, kind, seen, given)
    universe <- unique(c(annotation$ids, seen))
    probes <- universe[sort(match(seen, universe))]
    pd <- list(name = platform, probes = probes, spotIds = match(probes, universe), annotation = annotation)
    if (!is.null(annotation$columns$refSeq)) {
      unmapped <- sum(is.na(annotation$columns$refSeq[probes]))
      if (unmapped) note("platform ", platform, ": ", unmapped, " of ", length(probes), " ", kind, " ids map to no RefSeq")
    }
    ids <- identifierCells(pd)
    # Each test result file on its own: written over the workers, into folders made
    # here, so that a worker that outlives a killed import cannot make them again.
    for (dir in unique(file.path(staging, "tree", mine$exp, mine$norm))) dir.create(dir, recursive = TRUE, showWarnings = FALSE)
    inWorkers(seq_len(nrow(mine)), function(r) {
      x <- mine[r, ]
      st <- readRDS(heldAt(x$file))
      n <- length(st$ids)
      st$rows <- match(st$ids, probes)
      size <- function(v) rep(if (v == "") "NA" else as.character(as.integer(v)), n)
      st <- c(st, list(flags1 = rep("NA", n), flags2 = rep("NA", n), n1 = size(x$n1), n2 = size(x$n2)))
      writeTestResult(file.path(staging, "tree", x$exp, x$norm, x$comparison), ids, pd$spotIds, st)
      NULL
    })
    written <- written + nrow(mine)
    note("platform ", platform, ": ", nrow(mine), " table(s), ", length(probes), " ", kind, " ids")
    data[[platform]] <- pd
  }
  unlink(held, recursive = TRUE)
  withRefSeq <- Filter(function(pd) !is.null(pd$annotation$columns$refSeq), data)
  if (length(withRefSeq)) {
    n <- writeMapping(file.path(staging, "refseq_mapping.tsv"), withRefSeq)
    note("refseq_mapping.tsv: ", n, " reference sequences on ", length(withRefSeq), " platform(s)")
  }
  sizeless <- sum(rows$n1 == "" | rows$n2 == "")
  if (sizeless) {
    note(sizeless, " table(s) without both group sizes (n1, n2 in the sheet): their counts are absent, ",
         "which concord takes but tabulate stops on; give n1 and n2 to tabulate them")
  }
  written
}
