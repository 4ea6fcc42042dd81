"""concord-plot: draws the agreement curves of a concord report, and the
rank-rank overlap maps of concord-map.

Reads the tab-separated report that concord writes, the table of concord-chance
or the map of concord-map (a file, or standard input). Of a report it draws POG
and PAG against 2L on a logarithmic axis: one panel per compared pair of sample
comparisons, one line per pairing, coloured by gene-selection measure; from
concord-chance's table also the POG and PAG expected by chance and the 95% band
of POG. Of a map it draws a square of four quadrants per pairing. Writes a PNG
or an SVG file, or a PDF of a few panels a page.

The modules, in the order a run uses them:
    command_line  the options, and failures as a message and an exit status
    reading       the input tables, checked whole, as arrays of the drawn columns
    selection     which pairings the options choose
    naming        panel titles, gene-selection labels, the order of the measures
    curves        POG and PAG against 2L, a panel per compared pair
    chance        concord-chance's baselines and band under the curves
    maps          concord-map's maps, a square of four quadrants per pairing
    layout        panels in rows with the key below; one image, or PDF pages
    style         what figures share: resolution, measure colours, the map's scale
"""
