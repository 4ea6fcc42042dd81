# The command line: options, their checks and the usage text.

usage <- "usage: concord-import [--statistic limma|welch] [--norm given,quantile[,scale,cyclicloess]]
                      [--log2 auto|yes|no] [--annotation [PLATFORM=]FILE]... [--calls FILE]...
                      [--gene-ids entrez|ensembl|symbol] [--flag-below Q]
                      --sheet FILE --comparisons FILE -o OUT EXPRESSION_FILE...
       concord-import --counts [--norm tmm[,upperquartile][,none]] [--annotation [PLATFORM=]FILE]...
                      [--gene-ids entrez|ensembl|symbol]
                      --sheet FILE --comparisons FILE -o OUT COUNT_MATRIX...
       concord-import --tables [--columns id=NAME,p=NAME,lfc=NAME[,stat=NAME][,mean=NAME]]
                      [--annotation [PLATFORM=]FILE]... --sheet FILE -o OUT TABLE...
  --into OUT instead of -o OUT adds the experiments to the existing import OUT;
  --norm METHOD=FOLDER names the normalization folder of METHOD (arrays and counts)."

parseArgs <- function(args) {
  o <- list(statistic = "limma", norm = NULL, log2 = "auto",
            annotation = character(), calls = character(), sheet = NULL,
            comparisons = NULL, out = NULL, inputs = character(), counts = FALSE, geneIds = NULL,
            flagBelow = NULL, tables = FALSE, columns = NULL, into = FALSE)
  arrayOnly <- character()  # options that count matrices do not take, as given
  tableless <- character()  # options that result tables do not take
  i <- 1
  value <- function() {
    if (i + 1 > length(args)) fail(quoted(args[i]), " needs a value\n", usage)
    args[i + 1]
  }
  while (i <= length(args)) {
    a <- args[i]
    if (a %in% c("-h", "--help")) {
      unlink(launcherStaging(), recursive = TRUE)
      cat(usage, "\n", sep = "")
      quit(status = 0)
    }
    if (a %in% c("--statistic", "--log2", "--calls", "--flag-below")) arrayOnly <- c(arrayOnly, a)
    if (a %in% c("--statistic", "--log2", "--calls", "--flag-below", "--norm", "--gene-ids", "--comparisons", "--counts")) {
      tableless <- c(tableless, a)
    }
    if (a == "--tables") {
      o$tables <- TRUE
      i <- i - 1
    }
    else if (a == "--columns") o$columns <- value()
    else if (a == "--into") {
      o$out <- value()
      o$into <- TRUE
    }
    else if (a == "--counts") {
      o$counts <- TRUE
      i <- i - 1
    }
    else if (a == "--gene-ids") o$geneIds <- value()
    else if (a == "--statistic") o$statistic <- value()
    else if (a == "--norm") o$norm <- strsplit(value(), ",", fixed = TRUE)[[1]]
    else if (a == "--log2") o$log2 <- value()
    else if (a == "--annotation") o$annotation <- c(o$annotation, value())
    else if (a == "--calls") o$calls <- c(o$calls, value())
    else if (a == "--flag-below") o$flagBelow <- value()
    else if (a == "--sheet") o$sheet <- value()
    else if (a == "--comparisons") o$comparisons <- value()
    else if (a %in% c("-o", "--out")) o$out <- value()
    else if (startsWith(a, "-")) fail("unknown option ", quoted(a), "\n", usage)
    else {
      o$inputs <- c(o$inputs, a)
      i <- i - 1
    }
    i <- i + 2
  }
  if (!o$statistic %in% c("limma", "welch")) fail("--statistic must be limma or welch, not ", quoted(o$statistic))
  if (!is.null(o$flagBelow)) {
    q <- suppressWarnings(as.numeric(o$flagBelow))
    if (is.na(q) || q < 0 || q > 1) fail("--flag-below takes a quantile between 0 and 1, not ", quoted(o$flagBelow))
    o$flagBelow <- q
  }
  if (!o$log2 %in% c("auto", "yes", "no")) fail("--log2 must be auto, yes or no, not ", quoted(o$log2))
  if (!is.null(o$geneIds) && !o$geneIds %in% geneIdKinds) {
    fail("--gene-ids must be ", paste(geneIdKinds, collapse = ", "), ", not ", quoted(o$geneIds))
  }
  if (o$tables) return(tableArgs(o, tableless))
  if (!is.null(o$columns)) fail("--columns is for result tables (--tables)")
  if (o$counts && length(arrayOnly)) fail(arrayOnly[1], " is for arrays; counts are tested by voom and limma")
  methods <- if (o$counts) names(countNormMethods) else normMethods
  if (is.null(o$norm)) o$norm <- if (o$counts) "tmm" else c("given", "quantile")
  o$normFolder <- normFolders(o$norm)
  o$norm <- names(o$normFolder)
  bad <- setdiff(o$norm, methods)
  if (length(bad) || !length(o$norm) || anyDuplicated(o$norm)) {
    fail("--norm takes distinct names among ", paste(methods, collapse = ", "), if (o$counts) " with --counts")
  }
  if (is.null(o$sheet) || is.null(o$comparisons) || is.null(o$out) || !length(o$inputs)) {
    fail("the sample sheet, the comparisons, the output and an expression file are needed\n", usage)
  }
  o
}

# --norm METHOD=FOLDER: the folder that METHOD's results go to (by default its own name),
# so that imports of different kinds meet under one normalization name.
normFolders <- function(values) {
  method <- sub("=.*", "", values)
  folder <- ifelse(grepl("=", values, fixed = TRUE), sub("^[^=]*=", "", values), method)
  for (f in folder) checkName(f, "a normalization folder name", "--norm: ")
  if (anyDuplicated(folder)) fail("--norm: two methods cannot share the folder ", quoted(folder[anyDuplicated(folder)]))
  setNames(folder, method)
}

# The command line of --tables: a sheet, an output and tables; no option of the other imports.
tableArgs <- function(o, tableless) {
  if (length(tableless)) fail(tableless[1], " is not for result tables (--tables)")
  if (is.null(o$sheet) || is.null(o$out) || !length(o$inputs)) {
    fail("the sheet of tables, the output and a table are needed\n", usage)
  }
  o
}
