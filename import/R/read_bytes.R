# Files read whole as bytes: plain, or gzipped and checked whole. R's gzfile returns the
# bytes it could inflate from a cut file without a word, so the inflated bytes are held
# against the gzip trailer: the last member's length (ISIZE, modulo 2^32) and CRC-32
# must match the inflated bytes it ends with. A damaged earlier member of a
# multi-member file stops the inflater short, and the last member's check then fails.

# The bytes of a file as a list of raw pieces, in order; attribute "file": the path
# from which the same bytes can be read again (a plain regular file), else NULL. A pipe,
# a FIFO or /dev/stdin is read once: gzipped, its bytes are first kept in a temporary
# file (in the session's temporary directory, inside the staging directory) and
# inflated and checked from there.
readBytes <- function(path) {
  if (!file.exists(path)) fail(quoted(path), ": no such file")
  if (dir.exists(path)) fail(quoted(path), ": is a directory")
  con <- openBytes(path)
  if (isSeekable(con)) {
    head <- tryCatch(readBin(con, "raw", 2), finally = close(con))
    if (isGzip(head)) return(inflateGzip(path, path))
    pieces <- readPieces(file(path, "rb"), path, first = file.size(path) + 1)
    attr(pieces, "file") <- path
    return(pieces)
  }
  pieces <- readPieces(con, path)
  if (!length(pieces) || !isGzip(pieces[[1]][1:2])) return(pieces)
  spool <- tempfile("input-")
  on.exit(unlink(spool))
  out <- file(spool, "wb")
  tryCatch(for (piece in pieces) writeBin(piece, out), finally = close(out))
  rm(pieces)
  inflateGzip(spool, path)
}

# R opens a pipe as it is (raw) and says so in a warning, which is no news here.
openBytes <- function(path) {
  withCallingHandlers(tryCatch(file(path, "rb"), error = function(e) {
    fail(quoted(path), ": cannot be opened (", conditionMessage(e), ")")
  }), warning = function(w) invokeRestart("muffleWarning"))
}

isGzip <- function(head) length(head) >= 2 && !anyNA(head) && head[1] == as.raw(0x1f) && head[2] == as.raw(0x8b)

# Every byte of a connection, which is closed, as raw pieces; `first`: the size of the
# first read (a plain file's size and one more byte, to see that nothing follows).
readPieces <- function(con, path, first = 2^23) {
  on.exit(close(con))
  pieces <- list()
  repeat {
    piece <- tryCatch(readBin(con, "raw", if (length(pieces)) 2^23 else first),
                      error = function(e) fail(quoted(path), ": cannot be read (", conditionMessage(e), ")"))
    if (!length(piece)) break
    pieces[[length(pieces) + 1]] <- piece
  }
  pieces
}

# The inflated bytes of the gzip file `file` (named `path` in messages), checked whole.
inflateGzip <- function(file, path) {
  con <- gzfile(file, "rb")
  on.exit(close(con))
  pieces <- list()
  warned <- FALSE
  repeat {
    piece <- withCallingHandlers(
      tryCatch(readBin(con, "raw", 2^23), error = function(e) {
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
  checkGzipWhole(file, path, pieces, warned)
  pieces
}

# A little-endian 32-bit number from 4 raw bytes.
uint32 <- function(b) sum(as.numeric(b) * 256^(0:3))

# Fails unless the inflated pieces are all that the gzip file `file` (named `path` in
# messages) holds. `warned`: the inflater stopped at invalid data.
checkGzipWhole <- function(file, path, pieces, warned) {
  n <- sum(as.numeric(lengths(pieces)))
  size <- file.size(file)
  whole <- FALSE
  if (!warned && size >= 18) {  # the smallest gzip member: a 10-byte header, its data and the trailer
    con <- file(file, "rb")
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
