# Files read whole as bytes: plain, or gzipped and checked whole. R's gzfile returns the
# bytes it could inflate from a cut file without a word, so the inflated bytes are held
# against the gzip trailer: the last member's length (ISIZE, modulo 2^32) and CRC-32
# must match the inflated bytes it ends with. A damaged earlier member of a
# multi-member file stops the inflater short, and the last member's check then fails.

# The bytes of a file as a list of raw pieces, in order; attribute "gzipped".
readBytes <- function(path) {
  if (!file.exists(path)) fail(quoted(path), ": no such file")
  if (dir.exists(path)) fail(quoted(path), ": is a directory")
  con <- file(path, "rb")
  head <- tryCatch(readBin(con, "raw", 2), finally = close(con))
  gzipped <- length(head) == 2 && head[1] == as.raw(0x1f) && head[2] == as.raw(0x8b)
  con <- if (gzipped) gzfile(path, "rb") else file(path, "rb")
  on.exit(close(con))
  pieces <- list()
  warned <- FALSE
  repeat {
    # A plain file in one piece (and the check that nothing follows), a gzipped one in pieces.
    piece <- withCallingHandlers(
      tryCatch(readBin(con, "raw", if (gzipped || length(pieces)) 2^23 else file.size(path) + 1), error = function(e) {
        if (!gzipped) fail(quoted(path), ": cannot be read (", conditionMessage(e), ")")
        warned <<- TRUE
        raw()
      }),
      warning = function(w) {
        warned <<- TRUE
        invokeRestart("muffleWarning")
      })
    if (!length(piece)) break
    pieces[[length(pieces) + 1]] <- piece
  }
  if (gzipped) checkGzipWhole(path, pieces, warned)
  attr(pieces, "gzipped") <- gzipped
  pieces
}

# A little-endian 32-bit number from 4 raw bytes.
uint32 <- function(b) sum(as.numeric(b) * 256^(0:3))

# Fails unless the inflated pieces are all that the gzip file holds. `warned`: the
# inflater stopped at invalid data.
checkGzipWhole <- function(path, pieces, warned) {
  n <- sum(as.numeric(lengths(pieces)))
  size <- file.size(path)
  whole <- FALSE
  if (!warned && size >= 18) {  # the smallest gzip member: a 10-byte header, its data and the trailer
    con <- file(path, "rb")
    seek(con, size - 8)
    trailer <- tryCatch(readBin(con, "raw", 8), finally = close(con))
    last <- uint32(trailer[5:8])
    last <- last + 2^32 * max(0, (n - last) %/% 2^32)  # the last member's length
    whole <- length(trailer) == 8 && last <= n && crc32(pieces, n - last) == uint32(trailer[1:4])
  }
  if (!whole) {
    fail(quoted(path), ": truncated or damaged gzip data (", format(n, scientific = FALSE),
         " bytes inflated", if (warned) ", then invalid data" else ", which the length and CRC at its end do not match", ")")
  }
}
