# The import: inputs read, one tree of test results written into the staging directory.

# Annotation tables named on the command line, "PLATFORM=FILE" or FILE for every platform.
annotationsByPlatform <- function(values, platforms) {
  out <- list()
  for (value in values) {
    named <- grepl("^[^=/]+=", value)
    platform <- if (named) sub("=.*", "", value) else NA
    path <- if (named) sub("^[^=]*=", "", value) else value
    if (!named && length(platforms) > 1) {
      fail("--annotation ", quoted(value), ": several platforms are imported (", paste(platforms, collapse = ", "),
           "); give PLATFORM=FILE")
    }
    if (named && !platform %in% platforms) fail("--annotation ", quoted(value), ": no experiment is on platform ", quoted(platform))
    out[[if (named) platform else platforms[1]]] <- readAnnotation(path)
  }
  out
}

run <- function(o, staging) {
  inputs <- lapply(o$inputs, if (o$counts) readCounts else readExpression)
  blocks <- do.call(c, lapply(inputs, `[[`, "blocks"))
  where <- locateSamples(blocks)
  sheet <- readSheet(o$sheet, names(where))
  unnamed <- setdiff(names(where), sheet$sample)
  if (length(unnamed)) {
    note(quoted(o$sheet), ": ", length(unnamed), " sample(s) of the ", if (o$counts) "count" else "expression",
         " files not in the sheet, left out: ", paste(quoted(unnamed), collapse = ", "))
  }
  comparisons <- readComparisons(o$comparisons, sheet)
  platforms <- unique(sheet$platform)
  given <- annotationsByPlatform(o$annotation, platforms)
  geo <- do.call(c, lapply(inputs, `[[`, "annotations"))
  extraCalls <- lapply(o$calls, readCalls)

  kind <- if (o$counts) countStatistics else arrayStatistics
  # The comparisons of each experiment, all found before any is computed: a listed
  # comparison that no experiment holds is named before a long run, not after it.
  plan <- list()
  for (platform in platforms) {
    for (exp in unique(sheet$exp[sheet$platform == platform])) {
      rows <- which(sheet$exp == exp)
      tests <- experimentComparisons(rows, sheet, comparisons, exp)
      if (!length(tests)) {
        note("experiment ", exp, ": no listed comparison has samples of both groups here")
        next
      }
      plan[[exp]] <- list(exp = exp, platform = platform, samples = sheet$sample[rows], tests = tests)
    }
  }
  used <- unique(unlist(lapply(plan, function(e) names(e$tests)), use.names = FALSE))
  unused <- setdiff(names(comparisons), used)
  if (length(unused)) {
    c <- comparisons[[unused[1]]]
    fail(at(o$comparisons, c$line), quoted(c$name), ": no experiment has samples of both groups")
  }
  # One matrix per platform; the files' blocks are then let go.
  data <- setNames(lapply(platforms, function(platform) {
    annotation <- given[[platform]]
    gpl <- geoPlatform(platform, sheet, blocks, where)
    if (is.null(annotation) && !is.na(gpl)) annotation <- geo[[gpl]]
    pd <- kind$prepare(platformData(platform, sheet, blocks, where, annotation, extraCalls), o)
    if (is.null(annotation) && !is.null(o$geneIds)) {
      pd$annotation <- geneAnnotation(pd$probes, o$geneIds)
      note("platform ", platform, ": ", sum(!is.na(pd$annotation$columns$refSeq)), " of ", length(pd$probes),
           " ", o$geneIds, " gene ids stand for a RefSeq (org.Hs.eg.db)")
    }
    pd
  }), platforms)
  rm(inputs, blocks, extraCalls)
  progress <- progressLine(sum(vapply(plan, function(e) length(e$tests), 0)) * length(o$norm))
  for (platform in platforms) {
    pd <- data[[platform]]
    ids <- identifierCells(pd)
    for (e in Filter(function(e) e$platform == platform, plan)) {
      for (method in o$norm) {
        dir <- file.path(staging, "tree", e$exp, o$normFolder[[method]])
        dir.create(dir, recursive = TRUE)
        # Each result written as soon as it is computed, and let go.
        kind$results(pd, e$samples, e$tests, method, o, function(t, result) {
          writeTestResult(file.path(dir, t$name), ids, pd$spotIds, result)
          progress(paste0("experiment ", e$exp, ", ", t$name, ", ", method))
        })
      }
      note("experiment ", e$exp, ": ", length(e$tests), " comparison(s), ", length(pd$probes),
           if (o$counts) " genes" else " probes")
    }
    data[[platform]][c("values", "absent")] <- list(NULL)
    rm(pd)
  }
  withRefSeq <- Filter(function(pd) !is.null(pd$annotation$columns$refSeq), data)
  for (pd in Filter(function(pd) !is.null(pd$annotation) && is.null(pd$annotation$columns$refSeq), data)) {
    note("warning: platform ", pd$name, ": its annotation table in ", quoted(pd$annotation$path), " has no RefSeq column (",
         paste(annotationColumns$refSeq, collapse = ", "), "), so the platform is left out of refseq_mapping.tsv")
  }
  if (length(withRefSeq)) {
    n <- writeMapping(file.path(staging, "refseq_mapping.tsv"), withRefSeq)
    note("refseq_mapping.tsv: ", n, " reference sequences on ", length(withRefSeq), " platform(s)")
  } else if (length(platforms) > 1) {
    note("no platform table has a RefSeq column: no refseq_mapping.tsv written")
  }
  progress(NULL)
}

# A progress line to standard error as each of `total` test result files is written:
# which comparison, how many are done, and the time since the import started. Called
# with NULL, it gives the number written.
progressLine <- function(total) {
  done <- 0
  function(what) {
    if (is.null(what)) return(done)
    done <<- done + 1
    seconds <- round(proc.time()[["elapsed"]])
    note(what, ": ", done, " of ", total, " done, ", sprintf("%d:%02d", seconds %/% 60, seconds %% 60), " elapsed")
  }
}
