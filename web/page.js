// The page over the programs' module (polar-page.js): the ten values of one point run through the
// dialog itself, and a station file through polar-station, both in memory; the page shows what
// they write and draws the sketch. It computes nothing of its own.
"use strict";

(() => {
  const POINT_FIELDS = 10;
  const OUTPUT = 0;
  const ERRORS = 1;
  const REPORT = 2;
  const DRAWING = 3;

  const $ = (id) => document.getElementById(id);
  const encoder = new TextEncoder();
  const decoder = new TextDecoder("utf-8");

  let module = null;

  // Calls `run` with the bytes of each of `texts` copied into the module's memory, as pointer and
  // length pairs, and frees them after.
  function withBytes(texts, run) {
    const pointers = [];
    try {
      const args = [];
      for (const text of texts) {
        const bytes = typeof text === "string" ? encoder.encode(text) : text;
        const pointer = module._malloc(bytes.length + 1);
        pointers.push(pointer);
        module.HEAPU8.set(bytes, pointer);
        module.HEAPU8[pointer + bytes.length] = 0;
        args.push(pointer, bytes.length);
      }
      return run(...args);
    } finally {
      for (const pointer of pointers) module._free(pointer);
    }
  }

  // Part `part` of the last run: its bytes, copied out of the module's memory.
  function partBytes(part) {
    const pointer = module._polar_part(part);
    const length = module._polar_part_length(part);
    return module.HEAPU8.slice(pointer, pointer + length);
  }

  function partText(part) {
    return decoder.decode(partBytes(part));
  }

  function lines(text) {
    return text.split(/\r\n|\n/).filter((line) => line.length > 0);
  }

  // The drawing part: one point a line, kind, id, X and Y separated by tabs; each point and
  // reference is tied to the station before it.
  function drawingPoints() {
    const points = [];
    let station = -1;
    for (const line of lines(partText(DRAWING))) {
      const [kind, id, xText, yText] = line.split("\t");
      if (kind === "station") station = points.length;
      points.push({ kind, id, x: Number(xText), y: Number(yText), xText, yText, station: kind === "station" ? -1 : station });
    }
    return points;
  }

  // ---- Tabs ----

  function selectTab(tab) {
    for (const other of document.querySelectorAll('[role="tab"]')) {
      const selected = other === tab;
      other.setAttribute("aria-selected", String(selected));
      other.tabIndex = selected ? 0 : -1;
      $(other.getAttribute("aria-controls")).hidden = !selected;
    }
  }

  function setUpTabs() {
    const tabs = [...document.querySelectorAll('[role="tab"]')];
    for (const tab of tabs) {
      tab.addEventListener("click", () => selectTab(tab));
      tab.addEventListener("keydown", (event) => {
        const step = event.key === "ArrowRight" ? 1 : event.key === "ArrowLeft" ? -1 : 0;
        if (step === 0) return;
        const next = tabs[(tabs.indexOf(tab) + step + tabs.length) % tabs.length];
        selectTab(next);
        next.focus();
        event.preventDefault();
      });
    }
  }

  // ---- One point: the dialog ----

  function pointField(number) {
    return $(`v${number}`);
  }

  function markField(field, message) {
    field.setAttribute("aria-invalid", "true");
    field.setAttribute("aria-describedby", "point-error");
    field.classList.add("invalid");
    const error = $("point-error");
    error.textContent = message;
    error.hidden = false;
    field.focus();
  }

  function clearPointMarks() {
    for (let number = 1; number <= POINT_FIELDS; ++number) {
      const field = pointField(number);
      field.removeAttribute("aria-invalid");
      field.removeAttribute("aria-describedby");
      field.classList.remove("invalid");
    }
    $("point-error").hidden = true;
    $("point-error").textContent = "";
  }

  // The message of a failure report: its second line ("Invalid numeric input.").
  function reportMessage(report) {
    const reportLines = report.split("\r\n");
    return reportLines.length > 1 ? reportLines[1] : report;
  }

  function computePoint() {
    clearPointMarks();
    const values = [];
    for (let number = 1; number <= POINT_FIELDS; ++number) {
      const text = pointField(number).value;
      // An empty field would let the dialog take the next one's value, as a console does with an
      // empty line: the page asks for it instead.
      if (!/[^\x00-\x20]/.test(text)) {
        $("point-lines").textContent = "";
        markField(pointField(number), "Wpisz wartość.");
        return;
      }
      values.push(text);
    }
    // The ten values, one a line, then the Enter of the closing prompt.
    const status = withBytes([`${values.join("\n")}\n\n`], (input, length) => module._polar_run_point(input, length));
    const resultLines = lines(partText(OUTPUT)).filter((line) => /^[XY] = /.test(line));
    $("point-lines").textContent = status === 0 ? resultLines.join("\n") : "";
    Sketch.draw($("point-sketch"), { points: drawingPoints() });
    if (status !== 0) {
      markField(pointField(module._polar_failed_value()), reportMessage(partText(ERRORS)));
    } else {
      // On a phone the result lies below the form: brought into view.
      $("point-result").scrollIntoView({ block: "nearest" });
    }
  }

  function setUpPoint() {
    for (let number = 1; number <= POINT_FIELDS; ++number) {
      const field = pointField(number);
      // The dialog's own prompt, without the blank the ninth ends with.
      field.labels[0].textContent = module.UTF8ToString(module._polar_prompt(number - 1)).trim();
      field.type = "text";
      // A full keyboard: a locale's decimal keypad may offer only the comma, and the reader takes
      // the point.
      field.inputMode = "text";
      field.autocapitalize = "off";
      field.spellcheck = false;
      field.setAttribute("autocorrect", "off");
      field.enterKeyHint = number < POINT_FIELDS ? "next" : "done";
      field.addEventListener("keydown", (event) => {
        if (event.key !== "Enter") return;
        event.preventDefault();
        if (number < POINT_FIELDS) {
          pointField(number + 1).focus();
        } else {
          computePoint();
        }
      });
    }
    $("point-form").addEventListener("submit", (event) => {
      event.preventDefault();
      computePoint();
    });
  }

  // ---- A station file: polar-station ----

  let openedFile = null;  // { name, bytes } while the text area shows an opened file unchanged
  let csvBytes = null;
  let csvName = "punkty.csv";

  // RFC 4180 records: fields separated by commas, quoted where they hold a comma, a quote or a
  // line end.
  function csvRows(text) {
    const rows = [];
    let row = [];
    let field = "";
    let quoted = false;
    for (let i = 0; i < text.length; ++i) {
      const c = text[i];
      if (quoted) {
        if (c === '"' && text[i + 1] === '"') {
          field += '"';
          ++i;
        } else if (c === '"') {
          quoted = false;
        } else {
          field += c;
        }
      } else if (c === '"') {
        quoted = true;
      } else if (c === ",") {
        row.push(field);
        field = "";
      } else if (c === "\n" || c === "\r") {
        if (c === "\r" && text[i + 1] === "\n") ++i;
        row.push(field);
        rows.push(row);
        row = [];
        field = "";
      } else {
        field += c;
      }
    }
    if (field.length > 0 || row.length > 0) {
      row.push(field);
      rows.push(row);
    }
    return rows;
  }

  // The report as the program writes it, the reference of a station refused for its residual
  // marked.
  function showReport(report, messages) {
    const over = new Map();  // station id -> the reference over the limit
    for (const message of messages) {
      const match = / station (\S+) not oriented: residual \S+ cc of reference (\S+) over the limit/.exec(message);
      if (match) over.set(match[1], match[2]);
    }
    const pre = $("report");
    pre.textContent = "";
    let station = null;
    for (const line of report.split("\n")) {
      if (line.length === 0) continue;
      const heading = /^station (\S+):/.exec(line);
      if (heading) station = heading[1];
      const span = document.createElement(over.has(station) && line.startsWith(`  ${over.get(station)} `) ? "mark" : "span");
      if (span.tagName === "MARK") span.className = "over-limit";
      span.textContent = `${line}\n`;
      pre.appendChild(span);
    }
  }

  function showPoints(rows) {
    const body = $("points-table").tBodies[0];
    body.textContent = "";
    for (const row of rows.slice(1)) {
      const tr = document.createElement("tr");
      row.forEach((value, column) => {
        const cell = document.createElement(column === 1 ? "th" : "td");
        if (column === 1) cell.scope = "row";
        cell.textContent = value;
        if (column >= 2) cell.className = "number";
        tr.appendChild(cell);
      });
      body.appendChild(tr);
    }
  }

  // The points of the run with the stations and references that the drawing part names; each new
  // point tied to the last station of its id before it.
  function stationSketch(rows) {
    const points = drawingPoints();
    const stations = new Map();
    for (let i = 0; i < points.length; ++i) {
      if (points[i].kind === "station" && !stations.has(points[i].id)) stations.set(points[i].id, i);
    }
    for (const [station, id, xText, yText] of rows.slice(1)) {
      points.push({
        kind: "point", id, x: Number(xText), y: Number(yText), xText, yText,
        station: stations.has(station) ? stations.get(station) : -1,
      });
    }
    return { points };
  }

  function computeStation() {
    const error = $("station-error");
    error.hidden = true;
    $("max-residual").removeAttribute("aria-invalid");
    $("max-residual").classList.remove("invalid");
    const args = ["--format", "csv"];
    if ($("weighted").checked) args.push("--weighted");
    const limit = $("max-residual").value.trim();
    if (limit.length > 0) args.push("--max-residual", limit);
    const input = openedFile ? openedFile.bytes : encoder.encode($("station-text").value);
    const name = openedFile ? openedFile.name : "-";
    const status = withBytes([input, args.join("\n"), name], (bytes, length, argv, argvLength, namePointer) =>
      module._polar_run_station(bytes, length, argv, argvLength, namePointer));
    if (status === 2) {
      error.textContent = partText(ERRORS).trim();
      error.hidden = false;
      $("max-residual").setAttribute("aria-invalid", "true");
      $("max-residual").classList.add("invalid");
      $("max-residual").focus();
      return;
    }
    csvBytes = partBytes(OUTPUT);
    const rows = csvRows(decoder.decode(csvBytes));
    const messages = lines(partText(ERRORS));
    showPoints(rows);
    showReport(partText(REPORT), messages);
    const list = $("messages");
    list.textContent = "";
    for (const message of messages) {
      const item = document.createElement("li");
      item.textContent = message;
      list.appendChild(item);
    }
    $("download-csv").disabled = false;
    Sketch.draw($("station-sketch"), stationSketch(rows));
  }

  function downloadCsv() {
    if (!csvBytes) return;
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([csvBytes], { type: "text/csv" }));
    link.download = csvName;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 0);
  }

  function setUpStation() {
    $("station-file").addEventListener("change", async () => {
      const file = $("station-file").files[0];
      if (!file) return;
      const bytes = new Uint8Array(await file.arrayBuffer());
      $("station-text").value = decoder.decode(bytes);
      openedFile = { name: file.name, bytes };
      csvName = `${file.name.replace(/\.[^.]*$/, "")}.csv`;
    });
    $("station-text").addEventListener("input", () => {
      openedFile = null;
      csvName = "punkty.csv";
    });
    $("station-form").addEventListener("submit", (event) => {
      event.preventDefault();
      computeStation();
    });
    $("download-csv").addEventListener("click", downloadCsv);
  }

  setUpTabs();
  PolarPage().then((loaded) => {
    module = loaded;
    setUpPoint();
    setUpStation();
    Sketch.draw($("point-sketch"), { points: [] });
    Sketch.draw($("station-sketch"), { points: [] });
    $("loading").hidden = true;
    document.body.classList.add("ready");
  });
})();
