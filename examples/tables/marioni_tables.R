# Do the methods agree? Real RNA-seq counts (NOISeq's Marioni data: five kidney and five
# liver libraries, Ensembl gene ids) tested by DESeq2, edgeR's quasi-likelihood F test
# and limma-voom, each written as its tool writes it (write.csv of results(), topTags(),
# topTable()), with the sheet of tables for concord-import --tables: three normalization
# folders (the methods) of one experiment.
#
#   Rscript --vanilla marioni_tables.R OUT
suppressMessages({
  library(DESeq2)
  library(edgeR)
  library(limma)
})
out <- commandArgs(trailingOnly = TRUE)[1]
dir.create(out, showWarnings = FALSE)
data(Marioni, package = "NOISeq")
tissue <- factor(myfactors$Tissue, levels = c("Liver", "Kidney"))
counts <- as.matrix(mycounts)

dds <- DESeqDataSetFromMatrix(counts, data.frame(tissue), ~tissue)
dds <- suppressMessages(DESeq(dds, quiet = TRUE))
write.csv(as.data.frame(results(dds, contrast = c("tissue", "Kidney", "Liver"))), file.path(out, "deseq2.csv"))

design <- model.matrix(~tissue)
y <- DGEList(counts, group = tissue)
y <- y[filterByExpr(y), , keep.lib.sizes = FALSE]
y <- calcNormFactors(y)
y <- estimateDisp(y, design)
write.csv(topTags(glmQLFTest(glmQLFit(y, design), coef = 2), n = Inf), file.path(out, "edger_ql.csv"))
write.csv(topTable(eBayes(lmFit(voom(y, design), design)), coef = 2, number = Inf), file.path(out, "limma_voom.csv"))

n <- table(tissue)
writeLines(c("file\texperiment\tcomparison\tids\tnormalization\tn1\tn2",
             sprintf("%s.csv\tRNAseq_Marioni\tKidney_vs_Liver\tensembl\t%s\t%d\t%d",
                     c("deseq2", "edger_ql", "limma_voom"), c("deseq2", "edger_ql", "limma_voom"),
                     n[["Kidney"]], n[["Liver"]])), file.path(out, "sheet.tsv"))
