"""concord-plot: draws the agreement curves of a concord report.

Reads the tab-separated report that concord writes, or the table of
concord-chance (a file, or standard input), and draws POG and PAG against 2L on
a logarithmic axis: one panel per compared pair of sample comparisons, one line
per pairing, coloured by gene-selection measure; from concord-chance's table
also the POG expected by chance and its 95% band under each POG curve. Writes a
PNG or an SVG file, or a PDF of a few panels a page.

The modules, in the order a run uses them:
    command_line  the options, and failures as a message and an exit status
    reading       the input tables, checked whole, as arrays of the drawn columns
    selection     which pairings the options choose
    naming        panel titles, gene-selection labels, the order of the measures
    curves        POG and PAG against 2L, a panel per compared pair
    chance        concord-chance's baseline and band under the curves
    layout        panels in rows with the key below; one image, or PDF pages
"""
