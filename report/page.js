"use strict";
// The page's own script: the overview, the matrix, the chosen pairing's curve,
// map and gene tables, sorting and filtering, and the downloads, all from the
// data embedded in the page. Names from the tree are only ever put in place as
// text (textContent, attribute values), never parsed as markup.
(function () {
  const data = JSON.parse(document.getElementById("study-data").textContent);
  const cols = data.columns;
  const SVG_NS = "http://www.w3.org/2000/svg";
  const QUADRANTS = ["UU", "DD", "UD", "DU"];
  const ROW_LIMIT = 500;  // rows shown of a table at once; the filter narrows the rest

  function el(tag, attrs, ...kids) {
    const e = document.createElement(tag);
    for (const [k, v] of Object.entries(attrs || {})) e.setAttribute(k, v);
    e.append(...kids);
    return e;
  }
  function sv(tag, attrs, ...kids) {
    const e = document.createElementNS(SVG_NS, tag);
    for (const [k, v] of Object.entries(attrs || {})) e.setAttribute(k, v);
    e.append(...kids);
    return e;
  }
  function num(text) {
    if (typeof text !== "string") return Number(text);
    if (text.startsWith("<")) return 0;  // a p-value below the least double
    return text === "" || text === "NA" ? NaN : Number(text);
  }
  function fmt(text) {
    const x = num(text);
    if (!Number.isFinite(x) || /^-?\d+$/.test(text)) return text;
    if (x === 0 || (Math.abs(x) >= 1e-3 && Math.abs(x) < 1e6)) return String(Number(x.toPrecision(4)));
    return x.toPrecision(3);
  }
  function pct(text) { return fmt(text) + "%"; }

  // What a pairing is called: what differs between its sides, then what they share.
  function pairingLabel(k) {
    const differ = [], share = [];
    for (let f = 0; f < 4; f++) (k[f] === k[f + 4] ? share : differ).push(f);
    const side = (off) => differ.map((f) => k[f + off]).join(" / ");
    const label = differ.length ? side(0) + " \u2194 " + side(4) : k[0];
    return [label, ...share.map((f) => k[f])].join(" \u00b7 ");
  }
  function selection(k) { return k[3] === k[7] ? k[3] : k[3] + " vs " + k[7]; }
  function bestOf(p, quadrant) { return p.best.find((b) => b[0] === quadrant); }
  // Only some pairings carry their detail (curve, map, genes); every one its overview.
  function hasDetail(p) { return p.curve !== undefined; }

  // A table that sorts on a click of its header and filters on typed text.
  function makeTable(host, name, columns, rows, opts) {
    opts = opts || {};
    host.replaceChildren();
    const numeric = columns.map((_, c) => rows.length > 0 &&
      rows.every((r) => r[c] === "" || r[c] === "NA" || Number.isFinite(num(r[c]))) &&
      rows.some((r) => Number.isFinite(num(r[c]))));
    const input = el("input", {type: "search", placeholder: "filter", "aria-label": "filter " + name});
    const count = el("span", {class: "count"});
    host.append(el("div", {class: "table-tools"}, input, count));
    const head = el("tr");
    const ths = columns.map((c) => el("th", {scope: "col", title: "sort by " + c}, c));
    head.append(...ths);
    const body = el("tbody");
    host.append(el("div", {class: "scroll"}, el("table", {"data-name": name}, el("thead", {}, head), body)));
    let order = rows.map((_, i) => i), sorted = -1, dir = 1;
    function render() {
      const query = input.value.trim().toLowerCase();
      const kept = query ? order.filter((i) => rows[i].some((c) => String(c).toLowerCase().includes(query))) : order;
      body.replaceChildren(...kept.slice(0, ROW_LIMIT).map((i) => {
        const tr = el("tr", {"data-index": String(i)}, ...rows[i].map((c, j) =>
          el("td", numeric[j] ? {class: "num", title: String(c)} : {}, numeric[j] ? fmt(c) : c)));
        if (opts.onPick) {
          tr.className = "pick";
          tr.addEventListener("click", () => opts.onPick(i));
        }
        return tr;
      }));
      count.textContent = (kept.length > ROW_LIMIT ? `showing ${ROW_LIMIT} of ` : "") +
        `${kept.length} of ${rows.length} row${rows.length === 1 ? "" : "s"}`;
    }
    ths.forEach((th, c) => th.addEventListener("click", () => {
      dir = sorted === c ? -dir : 1;
      sorted = c;
      const key = (i) => rows[i][c];
      order = rows.map((_, i) => i).sort((a, b) => {
        if (numeric[c]) {
          const x = num(key(a)), y = num(key(b));
          if (Number.isNaN(x) !== Number.isNaN(y)) return Number.isNaN(x) ? 1 : -1;  // NA last
          return (x - y || 0) * dir || a - b;
        }
        return String(key(a)).localeCompare(String(key(b))) * dir || a - b;
      });
      ths.forEach((h, j) => h.setAttribute("aria-sort", j === c ? (dir > 0 ? "ascending" : "descending") : "none"));
      render();
    }));
    input.addEventListener("input", render);
    render();
  }

  // ---- the answer: a sentence, the matrix and the overview table ----
  const pairings = data.pairings;
  const counted = pairings.filter((p) => p.at);
  const at = (p, name) => p.at[cols.chance.indexOf(name)];
  const detailed = pairings.filter(hasDetail);

  // The page's own command with another choice of the pairings with detail.
  function shellQuote(t) { return /^[A-Za-z0-9_@%+=:,.\/-]+$/.test(t) ? t : "'" + t.replace(/'/g, "'\"'\"'") + "'"; }
  function commandWith(option) { return [data.command[0], option, data.command[1]].join(" "); }
  // Texts that name a pairing for --pairings: the names that tell its sides apart.
  function namingTexts(k) {
    const differ = [0, 1, 2].filter((f) => k[f] !== k[f + 4]).flatMap((f) => [k[f], k[f + 4]]);
    return (differ.length ? differ : [k[0]]).join(",");
  }
  function otherCommands(k) {
    return [el("code", {}, commandWith("--pairings " + shellQuote(namingTexts(k)))),
      " (the pairings whose names contain each of the texts between the commas) or, for every pairing's " +
      "detail (a page that grows with the pairings), ", el("code", {}, commandWith("--detail all"))];
  }
  function detailNote() {
    const note = document.getElementById("detail-note");
    if (detailed.length === pairings.length) return;
    const [rule, value] = data.chosen;
    const which = rule === "named"
      ? "those whose names contain each of " + value.split(",").map((t) => `\u201c${t}\u201d`).join(", ")
      : `for each measure the ${value} with the highest POG at 2L = ${data.method.size2L} and the ${value} ` +
        "with the lowest";
    const other = pairings.find((p) => !hasDetail(p));
    note.hidden = false;
    note.replaceChildren(`This page holds the curve, the map and the genes (Per pairing, below) of ` +
      `${detailed.length} of the ${pairings.length} pairings, marked in the overview's Detail column: ${which}. ` +
      "Every pairing has its numbers in the overview. For the detail of others, write a page with ",
    ...otherCommands(other.k), ".");
  }

  function answerLead() {
    const lead = document.getElementById("answer-lead");
    if (!counted.length) {
      lead.textContent = "No pairing has genes to compare at this selection limit.";
      return;
    }
    const pogs = counted.map((p) => num(at(p, "POG"))).sort((a, b) => a - b);
    const expected = counted.map((p) => num(at(p, "ExpectedPOG"))).sort((a, b) => a - b);
    const beyond = counted.filter((p) => num(at(p, "PValue")) < 0.05).length;
    const median = pogs[Math.floor((pogs.length - 1) / 2)];
    lead.textContent = `At 2L = ${data.method.size2L} the two sides of the ${counted.length} pairing` +
      `${counted.length === 1 ? "" : "s"} share ${fmt(String(pogs[0]))}% to ${fmt(String(pogs[pogs.length - 1]))}% ` +
      `of their top genes in the same direction (POG, median ${fmt(String(median))}%), where chance gives ` +
      `${fmt(String(expected[0]))}% to ${fmt(String(expected[expected.length - 1]))}%; ${beyond} of ` +
      `${counted.length} agree beyond chance at p < 0.05 (each on its own, not adjusted for the number of pairings).`;
  }

  function bestCell(p, q) {
    const b = bestOf(p, q);
    return b && b[3] !== "NA" ? [`${b[3]}\u00d7${b[4]}`, b[7]] : ["", ""];
  }
  function overviewRows() {
    return counted.map((p) => {
      const k = p.k;
      const two = (f) => (k[f] === k[f + 4] ? k[f] : k[f] + " \u2194 " + k[f + 4]);
      return [k[0], k[4], two(2), two(1), selection(k), at(p, "2L"), at(p, "POG"), at(p, "ExpectedPOG"),
        at(p, "Fold"), at(p, "PValue"), ...bestCell(p, "UU"), ...bestCell(p, "DD"), hasDetail(p) ? "yes" : ""];
    });
  }
  const OVERVIEW_COLUMNS = ["Experiment1", "Experiment2", "SamplePair", "Normalization", "GeneSelection", "2L",
    "POG", "ExpectedPOG", "Fold", "PValue", "UU best I\u00d7J", "UU SignedLog10P", "DD best I\u00d7J",
    "DD SignedLog10P", "Detail"];

  // Sequential colours for the matrix: white to dark blue.
  function shade(t) {
    t = Math.max(0, Math.min(1, t));
    const a = [247, 251, 255], b = [8, 48, 107];
    return `rgb(${a.map((v, i) => Math.round(v + (b[i] - v) * t)).join(",")})`;
  }

  function matrix() {
    const mode = data.method.mode;
    const exps = [...new Set(counted.flatMap((p) => [p.k[0], p.k[4]]))];
    if (!(mode === "sites" || mode === "platforms") || exps.length < 3) return;
    document.getElementById("matrix").hidden = false;
    const comparisons = [...new Set(counted.map((p) => p.k[2] + " \u00b7 " + p.k[1]))];
    const measures = [...new Set(counted.map((p) => selection(p.k)))];
    const fill = (sel, values) => sel.replaceChildren(...values.map((v) => el("option", {value: v}, v)));
    const cSel = document.getElementById("matrix-comparison"), mSel = document.getElementById("matrix-measure");
    const colourSel = document.getElementById("matrix-colour");
    fill(cSel, comparisons);
    fill(mSel, measures);
    function draw() {
      const cells = new Map();
      for (const p of counted) {
        if (p.k[2] + " \u00b7 " + p.k[1] !== cSel.value || selection(p.k) !== mSel.value) continue;
        cells.set(p.k[0] + "\u0000" + p.k[4], p);
        cells.set(p.k[4] + "\u0000" + p.k[0], p);
      }
      const byFold = colourSel.value === "Fold";
      const value = (p) => num(at(p, byFold ? "Fold" : "POG"));
      const top = byFold ? Math.max(2, ...[...cells.values()].map((p) => Math.log2(Math.max(value(p), 1))))
        : 100;
      const size = Math.max(6, Math.min(28, Math.floor(720 / exps.length)));
      const pad = 12 + 7 * Math.min(24, Math.max(...exps.map((e) => e.length)));
      const w = pad + size * exps.length + 10;
      const g = sv("svg", {viewBox: `0 0 ${w} ${w}`, role: "img", "aria-label": "agreement matrix"});
      document.getElementById("matrix-key").textContent = (byFold
        ? `Colour: fold over chance, 1 (white) to ${fmt(String(2 ** top))} (dark), log scale`
        : "Colour: POG, 0% (white) to 100% (dark)") + "; grey: no genes to compare. A click on a cell shows its pairing.";
      exps.forEach((e, i) => {
        const short = e.length > 24 ? e.slice(0, 23) + "\u2026" : e;
        g.append(sv("text", {x: pad - 4, y: pad + size * (i + 0.7), "text-anchor": "end", "font-size": 11}, short));
        g.append(sv("text", {transform: `translate(${pad + size * (i + 0.7)},${pad - 4}) rotate(-90)`,
          "font-size": 11}, short));
        exps.forEach((f, j) => {
          const p = cells.get(e + "\u0000" + f);
          const t = !p ? 0 : byFold ? Math.log2(Math.max(value(p), 1)) / top : value(p) / top;
          const r = sv("rect", {x: pad + size * j, y: pad + size * i, width: size - 1, height: size - 1,
            fill: i === j ? "#ffffff" : p ? shade(t) : "#eeeeee"});
          if (p) {
            r.append(sv("title", {}, `${pairingLabel(p.k)}\nPOG ${pct(at(p, "POG"))}, expected ` +
              `${pct(at(p, "ExpectedPOG"))}, fold ${fmt(at(p, "Fold"))}, p ${fmt(at(p, "PValue"))}`));
            r.setAttribute("class", "pick");
            r.style.cursor = "pointer";
            r.addEventListener("click", () => choose(pairings.indexOf(p), true));
          }
          g.append(r);
        });
      });
      document.getElementById("matrix-figure").replaceChildren(g);
    }
    for (const s of [cSel, mSel, colourSel]) s.addEventListener("change", draw);
    draw();
  }

  // ---- one pairing: its curve, map and genes ----
  function axisTicks(lo, hi) {
    const ticks = [];
    for (let d = Math.pow(10, Math.floor(Math.log10(lo))); d <= hi * 1.0001; d *= 10) {
      for (const m of hi / lo < 300 ? [1, 2, 5] : [1]) if (d * m >= lo * 0.9999 && d * m <= hi * 1.0001) ticks.push(d * m);
    }
    return ticks;
  }

  function curve(p) {
    const host = document.getElementById("curve-figure");
    const W = 560, H = 340, L = 50, R = 14, T = 12, B = 42;
    const g = sv("svg", {viewBox: `0 0 ${W} ${H}`, role: "img", "aria-label": "agreement curve"});
    const c = (name) => cols.curve.indexOf(name);
    const rows = p.curve.map((r) => r.map(num));
    if (!rows.length) {
      g.append(sv("text", {x: W / 2, y: H / 2, "text-anchor": "middle"}, "no genes to compare"));
      host.replaceChildren(g);
      return;
    }
    const xs = rows.map((r) => r[c("2L")]);
    let lo = Math.min(...xs), hi = Math.max(...xs);
    if (hi <= lo) { lo /= 2; hi *= 2; }
    const X = (v) => L + (Math.log(v) - Math.log(lo)) / (Math.log(hi) - Math.log(lo)) * (W - L - R);
    const Y = (v) => T + (100 - v) / 100 * (H - T - B);
    for (let v = 0; v <= 100; v += 20) {
      g.append(sv("line", {x1: L, x2: W - R, y1: Y(v), y2: Y(v), stroke: "#e3e6ea"}));
      g.append(sv("text", {x: L - 6, y: Y(v) + 4, "text-anchor": "end", "font-size": 11}, String(v)));
    }
    for (const t of axisTicks(lo, hi)) {
      g.append(sv("line", {x1: X(t), x2: X(t), y1: T, y2: H - B, stroke: "#e3e6ea"}));
      g.append(sv("text", {x: X(t), y: H - B + 15, "text-anchor": "middle", "font-size": 11}, String(t)));
    }
    g.append(sv("text", {x: (L + W - R) / 2, y: H - 6, "text-anchor": "middle", "font-size": 12},
      "2L: genes selected (both directions, log scale)"));
    g.append(sv("text", {transform: `translate(13,${(T + H - B) / 2}) rotate(-90)`, "text-anchor": "middle",
      "font-size": 12}, "% of the 2L selected genes"));
    const colour = data.colours[selection(p.k)] || "#1f77b4";
    const path = (name) => rows.map((r, i) => `${i ? "L" : "M"}${X(r[c("2L")]).toFixed(1)},${Y(r[c(name)]).toFixed(1)}`).join("");
    const band = rows.map((r) => `${X(r[c("2L")]).toFixed(1)},${Y(r[c("POGHigh95")]).toFixed(1)}`)
      .concat(rows.slice().reverse().map((r) => `${X(r[c("2L")]).toFixed(1)},${Y(r[c("POGLow95")]).toFixed(1)}`));
    g.append(sv("polygon", {points: band.join(" "), fill: colour, "fill-opacity": 0.15, stroke: "none"}));
    g.append(sv("path", {d: path("ExpectedPOG"), fill: "none", stroke: colour, "stroke-dasharray": "2 3", "stroke-width": 1.2}));
    g.append(sv("path", {d: path("PAG"), fill: "none", stroke: colour, "stroke-dasharray": "6 4", "stroke-width": 1.2}));
    g.append(sv("path", {d: path("POG"), fill: "none", stroke: colour, "stroke-width": 2, class: "pog"}));
    if (p.at) {
      const x = num(at(p, "2L")), y = num(at(p, "POG"));
      g.append(sv("circle", {cx: X(x), cy: Y(y), r: 5, fill: "none", stroke: "#000", "stroke-width": 1.3},
        sv("title", {}, `2L = ${at(p, "2L")}: POG ${pct(at(p, "POG"))}`)));
    }
    host.replaceChildren(g);
  }

  function paletteColour(v, top) {
    const k = Math.round((Math.max(-1, Math.min(1, v / top)) + 1) / 2 * (data.palette.length - 1));
    return data.palette[k];
  }

  function heatmap(p) {
    const host = document.getElementById("map-figure");
    const S = 420, L = 40, T = 10, A = 360, half = A / 2;
    const g = sv("svg", {viewBox: `0 0 ${S + 10} ${S + 16}`, role: "img", "aria-label": "rank-rank map"});
    const grids = QUADRANTS.map((q) => [q, p.grid[q]]).filter(([, v]) => v);
    let top = 1;
    const parsed = {};
    for (const [q, [is, js, vs]] of grids) {
      const v = vs.split(",").map(Number);
      parsed[q] = [is.split(",").map(Number), js.split(",").map(Number), v];
      for (const x of v) top = Math.max(top, Math.abs(x));
    }
    const sides = {UU: ["up", "up"], DD: ["down", "down"], UD: ["up", "down"], DU: ["down", "up"]};
    // Up lists run from the left (x) or the bottom (y) to the middle, down lists from the other edge.
    const xAt = (dir, f) => (dir === "up" ? L + f * half : L + A - f * half);
    const yAt = (dir, f) => (dir === "up" ? T + A - f * half : T + f * half);
    const lengths = {x: {}, y: {}};
    for (const q of QUADRANTS) {
      const [d1, d2] = sides[q];
      if (!parsed[q]) {
        g.append(sv("text", {x: xAt(d1, 0.5), y: yAt(d2, 0.5), "text-anchor": "middle", "font-size": 11, fill: "#777"},
          `${q}: no genes`));
        continue;
      }
      const [is, js, v] = parsed[q];
      const li = is[is.length - 1], lj = js[js.length - 1];
      lengths.x[d1] = li;
      lengths.y[d2] = lj;
      is.forEach((i, a) => {
        const i0 = a ? is[a - 1] : 0;
        const xa = xAt(d1, i0 / li), xb = xAt(d1, i / li);
        js.forEach((j, b) => {
          const j0 = b ? js[b - 1] : 0;
          const ya = yAt(d2, j0 / lj), yb = yAt(d2, j / lj);
          g.append(sv("rect", {x: Math.min(xa, xb).toFixed(1), y: Math.min(ya, yb).toFixed(1),
            width: (Math.abs(xb - xa) + 0.4).toFixed(1), height: (Math.abs(yb - ya) + 0.4).toFixed(1),
            fill: paletteColour(v[a * js.length + b], top)}));
        });
      });
      g.append(sv("text", {x: xAt(d1, 0.02), y: yAt(d2, 0.02) + (d2 === "up" ? -3 : 11),
        "text-anchor": d1 === "up" ? "start" : "end", "font-size": 11, "font-weight": "bold", fill: "#333"}, q));
      const b = bestOf(p, q);
      if (b && b[3] !== "NA") {
        const bi = Math.min(num(b[3]), li), bj = Math.min(num(b[4]), lj);
        const step = (list) => (list.length > 1 ? list[1] - list[0] : list[0]);
        const cx = xAt(d1, Math.max(0, bi - step(is) / 2) / li), cy = yAt(d2, Math.max(0, bj - step(js) / 2) / lj);
        g.append(sv("circle", {cx: cx.toFixed(1), cy: cy.toFixed(1), r: 6, fill: "none", stroke: "#000",
          "stroke-width": 1.6, class: "best"},
          sv("title", {}, `${q} best cell: I = ${b[3]}, J = ${b[4]}, overlap ${b[5]}, SignedLog10P ${fmt(b[7])}`)));
      }
    }
    g.append(sv("line", {x1: L + half, x2: L + half, y1: T, y2: T + A, stroke: "#000"}));
    g.append(sv("line", {x1: L, x2: L + A, y1: T + half, y2: T + half, stroke: "#000"}));
    g.append(sv("rect", {x: L, y: T, width: A, height: A, fill: "none", stroke: "#000"}));
    g.append(sv("text", {x: L + half, y: T + A + 18, "text-anchor": "middle", "font-size": 11},
      `side 1: up (${lengths.x.up || 0}) \u2192 | \u2190 down (${lengths.x.down || 0})`));
    g.append(sv("text", {transform: `translate(${L - 10},${T + half}) rotate(-90)`, "text-anchor": "middle",
      "font-size": 11}, `side 2: up (${lengths.y.up || 0}) \u2192 | \u2190 down (${lengths.y.down || 0})`));
    g.append(sv("text", {x: L + A, y: T + A + 34, "text-anchor": "end", "font-size": 10, fill: "#555"},
      `colour: SignedLog10P, \u00b1${fmt(String(top))} at the ends`));
    host.replaceChildren(g);
  }

  // A pairing's gene rows as the tables show them: [n, 2L] (at the size) or
  // [I, J] (of the quadrant's best cell), then the columns of concord-genes.
  function geneRows(p, which) {
    return p[which].map((r) => {
      const quadrant = QUADRANTS[r[0]], gene1 = data.genes[r[3]];
      const gene2 = r.length > 4 ? data.genes[r[4]] : gene1;
      const b = which === "gb" ? bestOf(p, quadrant) : null;
      const lead = b ? [b[3], b[4]] : [at(p, "n"), at(p, "2L")];
      return [...lead, quadrant, r.length > 5 ? r[5] : gene1[0], String(r[1]), String(r[2]), ...gene1, ...gene2];
    });
  }

  const select = document.getElementById("pairing-choice");
  function choose(index, scroll) {
    const p = pairings[index];
    if (!p) return;
    select.value = String(index);
    const lead = document.getElementById("pairing-lead");
    lead.textContent = pairingLabel(p.k) + ": " + (p.at
      ? `at 2L = ${at(p, "2L")} POG ${pct(at(p, "POG"))} (expected by chance ${pct(at(p, "ExpectedPOG"))}, ` +
        `95% band ${pct(at(p, "POGLow95"))} to ${pct(at(p, "POGHigh95"))}), fold ${fmt(at(p, "Fold"))}, ` +
        `p = ${fmt(at(p, "PValue"))}.`
      : "no genes to compare.");
    makeTable(document.getElementById("best-table"), "best cells", cols.best, p.best);
    const missing = document.getElementById("pairing-missing");
    missing.hidden = hasDetail(p);
    if (!hasDetail(p)) {
      select.value = "";
      missing.replaceChildren("This page holds the overview of this pairing, not its curve, map and genes. " +
        "For them, write a page with ", ...otherCommands(p.k), ".");
      for (const id of ["curve-figure", "map-figure", "genes-size", "genes-best"]) {
        document.getElementById(id).replaceChildren();
      }
      if (scroll) document.getElementById("pairing").scrollIntoView();
      return;
    }
    curve(p);
    heatmap(p);
    makeTable(document.getElementById("genes-size"), "genes at the chosen size", cols.genes,
      geneRows(p, "gs").map((r) => r.slice(2)));
    makeTable(document.getElementById("genes-best"), "genes of the best cells", ["I", "J", ...cols.genes],
      geneRows(p, "gb"));
    if (scroll) document.getElementById("pairing").scrollIntoView();
  }

  // ---- downloads ----
  function tsv(header, rows) {
    return [header, ...rows].map((r) => r.join("\t")).join("\n") + "\n";
  }
  const downloads = [
    ["overview.tsv", "the chance table at the chosen size", () => tsv(cols.pairing.concat(cols.chance),
      counted.map((p) => p.k.concat(p.at)))],
    ["curves.tsv", "the curves of the pairings with detail", () => tsv(cols.pairing.concat(cols.curve),
      detailed.flatMap((p) => p.curve.map((r) => p.k.concat(r))))],
    ["best-cells.tsv", "the best cells of the maps", () => tsv(cols.pairing.concat(cols.best),
      pairings.flatMap((p) => p.best.map((r) => p.k.concat(r))))],
    ["genes-size.tsv", "the genes at the chosen size, of the pairings with detail", () => tsv(cols.pairing.concat(["n", "2L"], cols.genes),
      detailed.flatMap((p) => geneRows(p, "gs").map((r) => p.k.concat(r))))],
    ["genes-best-cells.tsv", "the genes of the best cells, of the pairings with detail", () => tsv(cols.pairing.concat(["I", "J"], cols.genes),
      detailed.flatMap((p) => geneRows(p, "gb").map((r) => p.k.concat(r))))],
    ["check.tsv", "concord-check's findings", () => tsv(["Severity", "Problem"], data.problems)],
  ];
  function downloadList() {
    const host = document.getElementById("download-list");
    for (const [file, what, make] of downloads) {
      const button = el("button", {type: "button", "data-file": file}, `${file} (${what})`);
      button.addEventListener("click", () => {
        const url = URL.createObjectURL(new Blob([make()], {type: "text/tab-separated-values"}));
        const a = el("a", {href: url, download: file});
        document.body.append(a);
        a.click();
        a.remove();
        setTimeout(() => URL.revokeObjectURL(url), 1000);
      });
      host.append(button);
    }
  }

  answerLead();
  detailNote();
  matrix();
  makeTable(document.getElementById("overview"), "overview", OVERVIEW_COLUMNS, overviewRows(),
    {onPick: (i) => choose(pairings.indexOf(counted[i]), true)});
  select.append(...pairings.flatMap((p, i) => hasDetail(p) ? [el("option", {value: String(i)}, pairingLabel(p.k))] : []));
  select.addEventListener("change", () => choose(Number(select.value), false));
  downloadList();
  const first = counted.find(hasDetail) || detailed[0] || pairings[0];
  choose(Math.max(0, pairings.indexOf(first)), false);
  performance.mark("report-ready");  // the first view is drawn (bench/report measures it)
})();
