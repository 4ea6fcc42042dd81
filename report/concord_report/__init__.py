"""concord-report: one self-contained HTML page of a concordance study.

The helper concord-report-data runs concord's pairing, ranking and counting once
and writes what the page shows; this package reads that and lays it out as one
HTML file that opens offline in any browser: its styles, its script and the data
behind its figures and tables inside it, nothing fetched.

The modules, in the order a run uses them:
    command_line  the options, the helper's run, writing the page whole or not at all
    study         the helper's stream read into pairings and their tables
    tables        the tables behind the page, as the page shows them and as TSV
    methods       what the page says of the method: command, version, null model, caveats
    page          the data embedded safely and the template filled in
    page.html, page.css, page.js   the template, its styles, its script
"""
