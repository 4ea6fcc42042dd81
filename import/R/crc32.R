# CRC-32 (the gzip polynomial, reflected), vectorized in R.

# In R's integers, a register held as its two
# 16-bit halves so that no value is R's NA (-2^31). The bytes are read as 16-bit words
# and cut into chunks whose registers, started at zero, advance side by side, one word
# of every chunk per step; the chunks' registers are then joined pairwise, each pair by
# the linear map that 2L·2^j zero bytes apply to a register (L words per chunk).
crcTables <- local({
  c <- 0:255
  for (k in 1:8) {
    odd <- bitwAnd(c, 1L) == 1L
    c <- bitwShiftR(c, 1L)
    c[odd] <- bitwXor(c[odd], -306674912L)  # 0xEDB88320
  }
  byte <- list(hi = bitwShiftR(c, 16L), lo = bitwAnd(c, 65535L))
  step <- function(r) {  # one zero byte
    k <- bitwAnd(r$lo, 255L) + 1L
    list(hi = bitwXor(byte$hi[k], bitwShiftR(r$hi, 8L)),
         lo = bitwXor(byte$lo[k], bitwOr(bitwShiftR(r$lo, 8L), bitwShiftL(bitwAnd(r$hi, 255L), 8L))))
  }
  list(byte = byte, word = step(step(list(hi = integer(65536), lo = 0:65535))))
})

# Registers (lists of hi and lo vectors) after one more byte (b) or 16-bit word (w) each.
crcByte <- function(r, b) {
  k <- bitwAnd(bitwXor(r$lo, b), 255L) + 1L
  list(hi = bitwXor(crcTables$byte$hi[k], bitwShiftR(r$hi, 8L)),
       lo = bitwXor(crcTables$byte$lo[k], bitwOr(bitwShiftR(r$lo, 8L), bitwShiftL(bitwAnd(r$hi, 255L), 8L))))
}
crcWord <- function(r, w) {
  k <- bitwXor(r$lo, w) + 1L
  list(hi = crcTables$word$hi[k], lo = bitwXor(crcTables$word$lo[k], r$hi))
}

# A linear map of registers: the images of the 32 one-bit registers.
crcApply <- function(map, r) {
  out <- list(hi = integer(length(r$hi)), lo = integer(length(r$lo)))
  for (b in 0:31) {
    on <- bitwAnd(bitwShiftR(if (b < 16) r$lo else r$hi, b %% 16L), 1L) == 1L
    out$hi[on] <- bitwXor(out$hi[on], map$hi[b + 1])
    out$lo[on] <- bitwXor(out$lo[on], map$lo[b + 1])
  }
  out
}

# The map of n zero bytes.
crcZeros <- function(n) {
  one <- bitwShiftL(1L, 0:31 %% 16L)
  r <- list(hi = ifelse(0:31 >= 16, one, 0L), lo = ifelse(0:31 < 16, one, 0L))
  for (i in seq_len(n)) r <- crcByte(r, 0L)
  r
}

# The register after the first 2Lk bytes of `bytes` from register r.
crcChunks <- function(r, bytes, L, k, map) {
  words <- readBin(bytes, "integer", L * k, size = 2, signed = FALSE, endian = "little")
  g <- list(hi = integer(k), lo = integer(k))
  for (i in seq_len(L)) g <- crcWord(g, words[seq.int(i, by = L, length.out = k)])
  # The first chunk starts from r, not from zero.
  moved <- crcApply(map, r)
  g$hi[1] <- bitwXor(g$hi[1], moved$hi)
  g$lo[1] <- bitwXor(g$lo[1], moved$lo)
  # Join neighbours until one register is left; a zero register in front of an odd
  # count changes nothing (zero bytes leave a zero register as it is).
  while (length(g$hi) > 1) {
    if (length(g$hi) %% 2) g <- list(hi = c(0L, g$hi), lo = c(0L, g$lo))
    left <- seq(1, length(g$hi), 2)
    moved <- crcApply(map, list(hi = g$hi[left], lo = g$lo[left]))
    g <- list(hi = bitwXor(moved$hi, g$hi[left + 1]), lo = bitwXor(moved$lo, g$lo[left + 1]))
    map <- crcApply(map, map)
  }
  g
}

# The CRC-32 of the bytes of a list of raw vectors from byte skip + 1 on, as a number.
crc32 <- function(pieces, skip = 0, L = 256L) {
  r <- list(hi = 65535L, lo = 65535L)
  map <- crcZeros(2 * L)
  for (bytes in pieces) {
    if (skip >= length(bytes)) {
      skip <- skip - length(bytes)
      next
    }
    if (skip) bytes <- bytes[-seq_len(skip)]
    skip <- 0
    k <- length(bytes) %/% (2 * L)
    if (k) r <- crcChunks(r, bytes, L, k, map)
    for (i in seq_len(length(bytes) - 2 * L * k)) r <- crcByte(r, as.integer(bytes[2 * L * k + i]))
  }
  bitwXor(r$hi, 65535L) * 65536 + bitwXor(r$lo, 65535L)
}
