// The page over the programs' module (polar-page.js): the ten values of one point run through the
// dialog itself, and a station file through polar-station, both in memory; the page shows what
// they write, and takes the table, the sketch and the marks from the results the module hands
// over with it. It computes and reads nothing of its own.
"use strict";

(() => {
  const POINT_FIELDS = 10;
  const OUTPUT = 0;
  const ERRORS = 1;
  const REPORT = 2;
  const RESULTS = 3;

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

  // The results of the last run (polar_run_point, polar_run_station).
  function results() {
    return JSON.parse(partText(RESULTS));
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
    const run = results();
    $("point-lines").textContent = run.result.join("\n");
    Sketch.draw($("point-sketch"), Sketch.ofRun(run));
    if (status !== 0) {
      markField(pointField(run.failed_at), run.message);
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
  let designFile = null;  // { name, bytes }: the list of points to set out, where one is opened
  let lastRun = null;  // { input, name, args, csv }: the computed input, its options and its CSV (the
  // lines set out, where a list was given)
  let baseName = "punkty";

  // Each download: the program's format, the file's name after the input's, its media type.
  const DOWNLOADS = {
    csv: { suffix: ".csv", type: "text/csv" },
    pnezd: { suffix: "-pnezd.csv", type: "text/csv" },
    dxf: { suffix: ".dxf", type: "application/dxf" },
  };

  // The report as the program writes it, line by line; the reference of each station refused for
  // its residual marked, on its line of its station's block.
  function showReport(report, run) {
    const marked = new Set();
    for (const refused of run.refused_stations) {
      if (refused.reference) marked.add(run.stations[refused.station].references[refused.reference.index].report_line);
    }
    const pre = $("report");
    pre.textContent = "";
    const reportLines = report.split("\n");
    reportLines.forEach((line, index) => {
      const text = index < reportLines.length - 1 ? `${line}\n` : line;
      if (text.length === 0) return;
      const span = document.createElement(marked.has(index) ? "mark" : "span");
      if (marked.has(index)) span.className = "over-limit";
      span.textContent = text;
      pre.appendChild(span);
    });
  }

  // The points, with a height and a code column where the run has either.
  function showPoints(run) {
    const table = $("points-table");
    const heights = run.points.some((point) => point.H !== undefined || point.code !== undefined);
    table.classList.toggle("with-heights", heights);
    const body = table.tBodies[0];
    body.textContent = "";
    for (const point of run.points) {
      const tr = document.createElement("tr");
      const values = [run.stations[point.station].id, point.id, point.X, point.Y];
      if (heights) values.push(point.H ?? "", point.code ?? "");
      values.forEach((value, column) => {
        const cell = document.createElement(column === 1 ? "th" : "td");
        if (column === 1) cell.scope = "row";
        cell.textContent = value;
        if (column >= 2 && column <= 4) cell.className = "number";
        tr.appendChild(cell);
      });
      body.appendChild(tr);
    }
  }

  // The messages as the program writes them, one a line.
  function showMessages(messages) {
    const list = $("messages");
    list.textContent = "";
    for (const message of messages.split("\n")) {
      if (message.length === 0) continue;
      const item = document.createElement("li");
      item.textContent = message;
      list.appendChild(item);
    }
  }

  // Runs polar-station over `input`, named `name`, with the options `args`, and with `design`, the
  // list of points to set out, where given (polar-station --stakeout); its exit status.
  function runStation(input, name, args, design = null) {
    const all = design ? [...args, "--stakeout", design.name] : args;
    const list = design ? design.bytes : new Uint8Array(0);
    return withBytes(
      [input, all.join("\n"), name, list],
      (bytes, length, argv, argvLength, namePointer, _nameLength, listPointer, listLength) =>
        module._polar_run_station(bytes, length, argv, argvLength, namePointer, listPointer, listLength));
  }

  // The design points set out, where a list was given.
  function showSetOut(run) {
    $("stakeout-outcome").hidden = run.set_out.length === 0;
    const body = $("stakeout-table").tBodies[0];
    body.textContent = "";
    for (const line of run.set_out) {
      const tr = document.createElement("tr");
      [line.station, line.id, line.azimuth, line.direction, line.distance, line.height ?? "", line.dH ?? ""].forEach(
        (value, column) => {
          const cell = document.createElement(column === 1 ? "th" : "td");
          if (column === 1) cell.scope = "row";
          cell.textContent = value;
          if (column >= 2) cell.className = "number";
          tr.appendChild(cell);
        });
      body.appendChild(tr);
    }
  }

  function computeStation() {
    const error = $("station-error");
    error.hidden = true;
    $("max-residual").removeAttribute("aria-invalid");
    $("max-residual").classList.remove("invalid");
    const args = [];
    if ($("weighted").checked) args.push("--weighted");
    const limit = $("max-residual").value.trim();
    if (limit.length > 0) args.push("--max-residual", limit);
    const input = openedFile ? openedFile.bytes : encoder.encode($("station-text").value);
    const name = openedFile ? openedFile.name : "-";
    const status = runStation(input, name, ["--format", "csv", ...args], designFile);
    if (status === 2) {
      error.textContent = partText(ERRORS).trim();
      error.hidden = false;
      $("max-residual").setAttribute("aria-invalid", "true");
      $("max-residual").classList.add("invalid");
      $("max-residual").focus();
      return;
    }
    lastRun = { input, name, args, csv: partBytes(OUTPUT) };
    const run = results();
    showPoints(run);
    showSetOut(run);
    showReport(partText(REPORT), run);
    showMessages(partText(ERRORS));
    $("download").disabled = false;
    Sketch.draw($("station-sketch"), Sketch.ofRun(run));
  }

  // The points of the last computed input in the chosen format, as polar-station writes them.
  function download() {
    if (!lastRun) return;
    const format = $("download-format").value;
    const { suffix, type } = DOWNLOADS[format];
    // The CSV is the run's: the lines set out, where a list was given; the CAD formats hold points.
    let bytes = lastRun.csv;
    if (format !== "csv") {
      runStation(lastRun.input, lastRun.name, ["--format", format, ...lastRun.args]);
      bytes = partBytes(OUTPUT);
    }
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], { type }));
    link.download = baseName + suffix;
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
      baseName = file.name.replace(/\.[^.]*$/, "");
    });
    $("stakeout-file").addEventListener("change", async () => {
      const file = $("stakeout-file").files[0];
      designFile = file ? { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) } : null;
    });
    $("station-text").addEventListener("input", () => {
      openedFile = null;
      baseName = "punkty";
    });
    $("station-form").addEventListener("submit", (event) => {
      event.preventDefault();
      computeStation();
    });
    $("download").addEventListener("click", download);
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
