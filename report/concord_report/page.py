"""The page: the study as the data the page's script draws from, embedded so that
no name can end the script or inject markup, and the template filled in. Every
name from the tree reaches the page either through the template's escaping or as
JSON data that the script puts in place as text, never as markup."""
import base64
import hashlib
import json
import os
import shlex

from concord_plot.style import MAP_PALETTE, colours_for
from concord_plot.naming import in_measure_order, selection_label

from .methods import methods
from .study import BEST_COLUMNS, CHANCE_COLUMNS, CURVE_COLUMNS, GENE_COLUMNS, PAIRING_COLUMNS

HERE = os.path.dirname(os.path.abspath(__file__))


def script_json(data):
    """JSON that stays data inside <script type="application/json">: no "<", ">" or
    "&" (so no "</script>" or "<!--"), nor the two line separators JavaScript once
    took for line ends."""
    text = json.dumps(data, ensure_ascii=False, separators=(",", ":"))
    for char, escape in (("<", "\\u003c"), (">", "\\u003e"), ("&", "\\u0026"),
                         ("\u2028", "\\u2028"), ("\u2029", "\\u2029")):
        text = text.replace(char, escape)
    return text


def pairing_data(p):
    """A pairing's overview, and its detail (curve, map, genes) where it has one."""
    data = {"k": p["key"], "at": p["at"], "best": p["best"]}
    if p["detail"] is not None:
        d = p["detail"]
        data.update(curve=d["curve"], grid=d["grid"], gs=d["genes"]["size"], gb=d["genes"]["best"])
    return data


def command_tail(command):
    """The command's arguments without the options that choose the pairings with
    detail, shell-quoted: the page offers them again with another choice."""
    tail, k = [], 1
    while k < len(command):
        if command[k] in ("--pairings", "--detail") and k + 1 < len(command) - 2:
            k += 2
            continue
        tail.append(shlex.quote(command[k]))
        k += 1
    return " ".join(tail)


def page_data(study, method, command):
    labels = in_measure_order({selection_label(p["key"]) for p in study["pairings"]})
    return {
        "method": {"mode": method["mode_name"], "size2L": method["size2L"]},
        "columns": {"pairing": PAIRING_COLUMNS, "chance": CHANCE_COLUMNS, "curve": CURVE_COLUMNS,
                    "best": BEST_COLUMNS, "genes": GENE_COLUMNS},
        "colours": colours_for(labels),
        "palette": MAP_PALETTE,
        "problems": study["problems"],
        "chosen": study["chosen"],
        "command": [shlex.quote(command[0]), command_tail(command)],
        "pairings": [pairing_data(p) for p in study["pairings"]],
        "genes": study["genes"],
    }


def read(name):
    with open(os.path.join(HERE, name), encoding="utf-8") as f:
        return f.read()


def csp_hash(text):
    return "sha256-" + base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode()


def chosen_size(study):
    for p in study["pairings"]:
        if p["at"]:
            return p["at"][1]
    return ""


def render(study, command, date, title=None):
    import jinja2
    method = methods(command, study["version"], date, chosen_size(study))
    script, style = read("page.js"), read("page.css")
    env = jinja2.Environment(loader=jinja2.FileSystemLoader(HERE), autoescape=True, trim_blocks=True,
                             lstrip_blocks=True, undefined=jinja2.StrictUndefined)
    checked = study["checked"] or {"errors": 0, "warnings": 0, "files": 0}
    return env.get_template("page.html").render(
        title=title or f"Concordance study: {method['mode_name'] or 'report'}",
        method=method, checked=checked, problems=study["problems"], pairings=len(study["pairings"]),
        data=script_json(page_data(study, method, command)), script=script, style=style,
        script_hash=csp_hash(script), style_hash=csp_hash(style))
