# Writes sheet.tsv, the sample sheet of the leukaemia example: the 128 patients of the
# ALL ExpressionSet (Debian: r-bioc-all) split into two test sites, each a random half
# of every stratum of lineage and molecular subtype, with a fixed seed.
#   Rscript --vanilla make_sheet.R > sheet.tsv
suppressMessages(library(Biobase))
data("ALL", package = "ALL")
p <- pData(ALL)
lineage <- substr(as.character(p$BT), 1, 1)
molecular <- gsub("/", "-", as.character(p$mol.biol), fixed = TRUE)
set.seed(20061)
site <- character(nrow(p))
for (stratum in split(seq_len(nrow(p)), paste(lineage, molecular))) {
  shuffled <- stratum[sample.int(length(stratum))]
  site[shuffled] <- rep_len(sample(c("siteA", "siteB")), length(shuffled))
}
sheet <- data.frame(sample = sampleNames(ALL), experiment = paste0("HGU95Av2_", site),
                    lineage = lineage, subtype = ifelse(lineage == "B", molecular, ""),
                    sex = ifelse(is.na(p$sex), "", as.character(p$sex)))
write.table(sheet[order(sheet$experiment, sheet$sample), ], stdout(), sep = "\t",
            quote = FALSE, row.names = FALSE)
