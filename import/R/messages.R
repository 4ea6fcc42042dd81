# Messages: every failure of the input is one importFailure, caught once in main and
# shown as "concord-import: message" with exit status 1; notes go to stderr as they come.
# Paths and texts taken from the input appear in their quoted form, so that a message
# stays one line whatever bytes a name holds.

fail <- function(...) {
  stop(structure(class = c("importFailure", "error", "condition"),
                 list(message = paste0(...), call = NULL)))
}
at <- function(file, line) sprintf("%s:%d: ", quoted(file), line)
note <- function(...) cat("concord-import: ", ..., "\n", sep = "", file = stderr())

# The quoted form of a text, as concord and tabulate write it: in double quotes, with
# '"' and '\' escaped by '\', control characters by their names (\n, \t, \ESC, \DEL),
# bytes above 127 by their decimal code (\233), and "\&" between a decimal escape and a
# digit or between \SO and "H", which would otherwise read as one escape.
controlNames <- c("NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "a", "b", "t", "n", "v", "f", "r", "SO", "SI",
                  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM", "SUB", "ESC", "FS", "GS",
                  "RS", "US")

quoted <- function(x) vapply(as.character(x), quoteOne, "", USE.NAMES = FALSE)

quoteOne <- function(text) {
  if (is.na(text)) text <- "NA"
  codes <- as.integer(charToRaw(text))
  plain <- codes >= 32 & codes <= 126 & codes != 34 & codes != 92
  if (all(plain)) return(paste0("\"", text, "\""))
  pieces <- character(length(codes))
  pieces[plain] <- vapply(codes[plain], function(c) rawToChar(as.raw(c)), "")
  pieces[codes %in% c(34, 92)] <- paste0("\\", rawToChar(as.raw(codes[codes %in% c(34, 92)]), multiple = TRUE))
  pieces[codes < 32] <- paste0("\\", controlNames[codes[codes < 32] + 1])
  pieces[codes == 127] <- "\\DEL"
  pieces[codes > 127] <- paste0("\\", codes[codes > 127])
  # "\&" where the next character would extend an escape.
  nextCode <- c(codes[-1], NA)
  amp <- (codes > 127 & !is.na(nextCode) & nextCode >= 48 & nextCode <= 57) | (codes == 14 & !is.na(nextCode) & nextCode == 72)
  pieces[amp] <- paste0(pieces[amp], "\\&")
  paste0("\"", paste(pieces, collapse = ""), "\"")
}
