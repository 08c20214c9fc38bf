// The page over the programs' module (polar-page.js): the ten values of one point run through the
// dialog itself, and a station file through polar-station, both in memory; the page shows the
// dialog's result lines, downloads polar-station's output, and takes its tables, the sketch, the
// marks and the messages from the results the module hands over with them (their Polish from
// texts.js). It computes and reads nothing of its own.
"use strict";

(() => {
  const POINT_FIELDS = 10;
  // The parts of a run the page takes (polar_part): the output, and the results.
  const OUTPUT = 0;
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

  // A decimal comma, as a phone's decimal keypad may offer only it, taken as the point: a text with
  // one comma and no point. Any other text goes to the program as typed.
  function decimalPoint(text) {
    return /^[^,.]*,[^,.]*$/.test(text) ? text.replace(",", ".") : text;
  }

  // Marks `field` with `message`, which stands under it, both brought into view; `explanation`, a
  // Polish word on the dialog's own message, beside it.
  function markField(field, message, explanation = "") {
    field.setAttribute("aria-invalid", "true");
    field.setAttribute("aria-describedby", "point-error");
    field.classList.add("invalid");
    const error = $("point-error");
    error.textContent = "";
    const own = document.createElement("span");
    own.className = "dialog-message";
    own.textContent = message;
    error.appendChild(own);
    if (explanation) {
      const polish = document.createElement("span");
      polish.className = "explanation";
      polish.textContent = explanation;
      error.appendChild(polish);
    }
    error.hidden = false;
    field.closest(".field").after(error);
    field.focus({ preventScroll: true });
    field.closest(".field").scrollIntoView({ block: "nearest" });
    error.scrollIntoView({ block: "nearest" });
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
      values.push(decimalPoint(text));
    }
    // The ten values, one a line, then the Enter of the closing prompt.
    const status = withBytes([`${values.join("\n")}\n\n`], (input, length) => module._polar_run_point(input, length));
    const run = results();
    $("point-lines").textContent = run.result.join("\n");
    Sketch.draw($("point-sketch"), Sketch.ofRun(run));
    if (status !== 0) {
      markField(pointField(run.failed_at), run.message, Texts.dialogFailure(run.failure));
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
      // A decimal keypad; its comma is taken as the point (decimalPoint).
      field.inputMode = "decimal";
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
    $("point-form").addEventListener("input", () => saveSoon());
  }

  // ---- A station file: polar-station ----

  let openedFile = null;  // { name, bytes } while the text area shows an opened file unchanged
  let knownFiles = [];  // [{ name, bytes }]: the lists of known coordinates, --known each
  let designFile = null;  // { name, bytes }: the list of points to set out, where one is opened
  let lastRun = null;  // { input, name, args, csv }: the computed input, its options and its CSV (the
  // lines set out, where a list was given)
  let baseName = "punkty";
  let reading = Promise.resolve();  // the files chosen, read

  // Each download: the program's format, the file's name after the input's, its media type.
  const DOWNLOADS = {
    csv: { suffix: ".csv", type: "text/csv" },
    pnezd: { suffix: "-pnezd.csv", type: "text/csv" },
    dxf: { suffix: ".dxf", type: "application/dxf" },
  };

  // How many messages of one cause are listed before the rest go behind their count.
  const FIRST_MESSAGES = 5;

  // The form's options, each the control that gives it and the words it passes on the command line:
  // a box checked gives its option, a choice other than the first its option and value, a field not
  // blank its option and value, the station's id its X and Y after it where given.
  function optionWords(control) {
    const option = control.dataset.option;
    if (control.type === "checkbox") return control.checked ? [option] : [];
    // A comma is the point in the fields of numbers alone: an id keeps its commas.
    const text = control.value.trim();
    const value = control.tagName === "SELECT" ? control.value : control.inputMode === "decimal" ? decimalPoint(text) : text;
    if (value.length === 0) return [];
    if (option !== "--station") return [option, value];
    const x = decimalPoint($("given-station-x").value.trim());
    const y = decimalPoint($("given-station-y").value.trim());
    return x.length > 0 || y.length > 0 ? [option, value, x, y] : [option, value];
  }

  function optionControls() {
    return [...$("station-form").querySelectorAll("[data-option]")];
  }

  // Registers the opened lists with the module under their names, and returns the options that
  // name them.
  function listWords() {
    module._polar_clear_files();
    const words = [];
    const add = (file, option) => {
      withBytes([file.name, file.bytes], (name, nameLength, bytes, length) =>
        module._polar_add_file(name, nameLength, bytes, length));
      words.push(option, file.name);
    };
    for (const file of knownFiles) add(file, "--known");
    if (designFile) add(designFile, "--stakeout");
    return words;
  }

  // Runs polar-station over `input`, named `name`, with the options `args`; its exit status.
  function runStation(input, name, args) {
    return withBytes([input, args.join("\n"), name], (bytes, length, argv, argvLength, namePointer) =>
      module._polar_run_station(bytes, length, argv, argvLength, namePointer));
  }

  // How many rows of the points, or of the lines set out, are shown at first: a phone need not lay
  // out ten thousand of them. The rest come with a button; the downloads hold every one.
  const FIRST_ROWS = 1000;

  // Fills `body` with `rows`, each cell a text, the first heading its row; the columns `numbers`
  // right-aligned, the rows `marked` marked. Past `limit` rows the button `more` shows the rest.
  function fillRows(body, rows, { numbers = new Set(), marked = new Set(), limit = Infinity, more = null } = {}) {
    body.textContent = "";
    const add = (from, to) => {
      const fragment = document.createDocumentFragment();
      for (let index = from; index < to; ++index) {
        const row = document.createElement("tr");
        if (marked.has(index)) row.className = "over-limit";
        rows[index].forEach((value, column) => {
          const cell = document.createElement(column === 0 ? "th" : "td");
          if (column === 0) cell.scope = "row";
          cell.textContent = value ?? "";
          if (numbers.has(column)) cell.className = "number";
          row.appendChild(cell);
        });
        fragment.appendChild(row);
      }
      body.appendChild(fragment);
    };
    add(0, Math.min(rows.length, limit));
    if (!more) return;
    more.hidden = rows.length <= limit;
    more.textContent = `Pokaż wszystkie (${rows.length})`;
    more.onclick = () => {
      add(limit, rows.length);
      more.hidden = true;
    };
  }

  // A table of `rows` under `head`, each cell a text; the columns `numbers` right-aligned, the rows
  // `marked` marked. The first column heads its rows.
  function table(head, rows, { numbers = new Set(), marked = new Set(), className = "" } = {}) {
    const box = document.createElement("div");
    box.className = "table-box";
    const t = document.createElement("table");
    t.className = `fixed-first ${className}`.trim();
    const tr = t.createTHead().insertRow();
    head.forEach((text, column) => {
      const th = document.createElement("th");
      th.scope = "col";
      th.textContent = text;
      if (numbers.has(column)) th.className = "number";
      tr.appendChild(th);
    });
    fillRows(t.createTBody(), rows, { numbers, marked });
    box.appendChild(t);
    return box;
  }

  function paragraph(text, className) {
    const p = document.createElement("p");
    p.textContent = text;
    if (className) p.className = className;
    return p;
  }

  // The place a message or a station concerns: its file, "-" being the text pasted, and its line.
  function where(file, line) {
    const name = file === "-" ? "tekst" : file;
    return line ? `${name}:${line}` : name;
  }

  // After "z": 1 nawiązania, 2 nawiązań.
  const fromReferences = (count) => `${count} ${count === 1 ? "nawiązania" : "nawiązań"}`;
  const ORIENTATIONS = {
    "plain mean": "średnia",
    "weighted mean": "średnia ważona odległościami",
    "in the field": "zorientowane w terenie, stała orientacji 0",
  };

  // One station's block: its orientation, or its free station's figures, its references' table with
  // the one over a limit marked, its heights, its repeated sights, and why it was refused.
  function stationBlock(station, index, run, messages) {
    const block = document.createElement("section");
    block.className = "station-block";
    block.dataset.station = String(index);
    const heading = document.createElement("h3");
    heading.textContent = `Stanowisko ${station.id} `;
    const at = document.createElement("span");
    at.className = "where";
    at.textContent = where(station.file, station.line);
    heading.appendChild(at);
    block.appendChild(heading);
    if (station.computed_from) {
      block.appendChild(paragraph(`Współrzędne stanowiska obliczone ze stanowiska ${station.computed_from}.`, "hint"));
    }
    const refusal = run.refused_stations.find((refused) => refused.station === index);
    const overLimit = new Set(refusal?.reference ? [refusal.reference.index] : []);
    const refs = station.references;
    const free = station.free;
    if (station.orientation === null) {
      block.appendChild(paragraph("Stanowisko nie zostało zorientowane.", "summary"));
    } else if (free) {
      block.appendChild(paragraph(
        `Stanowisko swobodne z ${fromReferences(refs.length)}, ` +
        `nadwyżka obserwacji ${free.redundancy}.`, "summary"));
      const figures = [
        ["X", `${station.X} m`, `${free.sd_X_mm} mm`],
        ["Y", `${station.Y} m`, `${free.sd_Y_mm} mm`],
        ["Stała orientacji", `${free.orientation} g`, `${free.sd_orientation_cc} cc`],
      ];
      if (free.scale_ppm !== undefined) figures.push(["Skala", `${free.scale_ppm} ppm`, `${free.sd_scale_ppm} ppm`]);
      figures.push(["Błąd średni typowego spostrzeżenia m₀", free.sd0 ?? "bez kontroli (brak nadwyżki)", ""]);
      block.appendChild(table(["Wielkość", "Wartość", "Błąd średni"], figures,
        { numbers: new Set([1, 2]), className: "free-figures" }));
    } else {
      const how = ORIENTATIONS[station.orientation.how];
      const mean = station.orientation.how === "in the field" ? "" : `, stała orientacji ${station.orientation.mean} g`;
      const single = refs.length === 1 && station.orientation.how !== "in the field" ? ", bez kontroli" : "";
      block.appendChild(paragraph(`Orientacja: ${how}${mean}, ${Texts.counted(refs.length, "nawiązanie", "nawiązania", "nawiązań")}${single}.`, "summary"));
    }
    if (refs.length > 0) {
      const withDistances = refs.some((ref) => ref.distance_residual_mm !== null);
      const head = ["Nawiązanie", "Odległość [m]", "Azymut [g]"];
      if (!free) head.push("Stała orientacji [g]");
      head.push("Odchyłka [cc]", "Odchyłka liniowa [mm]");
      if (withDistances) head.push("Odchyłka odległości [mm]");
      const rows = refs.map((ref) => {
        const row = [ref.id, ref.distance, ref.azimuth];
        if (!free) row.push(ref.orientation);
        row.push(ref.residual_cc, ref.residual_mm);
        if (withDistances) row.push(ref.distance_residual_mm);
        return row;
      });
      block.appendChild(table(head, rows, { numbers: new Set(head.map((_, c) => c).slice(1)), marked: overLimit,
        className: "references" }));
      for (const ref of refs) {
        if (ref.computed_from) {
          block.appendChild(paragraph(`Nawiązanie ${ref.id} obliczone ze stanowiska ${ref.computed_from}.`, "hint"));
        }
      }
    }
    if (station.height) {
      if (station.height.from === "given") {
        block.appendChild(paragraph(`Wysokość stanowiska ${station.height.H} m, dana.`, "summary"));
      } else {
        const heights = refs.filter((ref) => ref.height);
        const over = station.heights_refused ? heights.findIndex((ref) => ref === refs[station.heights_refused.index]) : -1;
        block.appendChild(paragraph(`Wysokość stanowiska ${station.height.H} m, średnia z ${fromReferences(heights.length)}.`,
          "summary"));
        block.appendChild(table(["Nawiązanie", "H znane [m]", "H stanowiska [m]", "Odchyłka [mm]"],
          heights.map((ref) => [ref.id, ref.height.known, ref.height.station, ref.height.residual_mm]),
          { numbers: new Set([1, 2, 3]), marked: new Set(over >= 0 ? [over] : []), className: "heights" }));
      }
    }
    if (station.spreads.length > 0) {
      block.appendChild(paragraph("Punkty celowane więcej niż raz:", "summary"));
      block.appendChild(table(["Punkt", "Celowań", "Rozrzut kierunku [cc]", "Rozrzut odległości [mm]"],
        station.spreads.map((spread) => [spread.id, String(spread.sights), spread.direction_cc, spread.distance_mm]),
        { numbers: new Set([1, 2, 3]), className: "spreads" }));
    }
    for (const message of messages.filter((m) => m.file === station.file && m.line === station.line)) {
      block.appendChild(paragraph(Texts.message(message), "refusal"));
    }
    return block;
  }

  // How a list's columns were taken, and the names of its axes.
  const READ_BY = {
    header: "kolumny według nagłówka",
    position: "bez nagłówka, kolumny według kolejności",
    gsi: "z bloków współrzędnych GSI",
  };
  const AXES = { id: "numer", X: "X", Y: "Y", H: "H", code: "kod" };

  // Each list of known coordinates read: its points, and how its columns were taken.
  function knownListLine(list) {
    const columns = list.columns.map((column) => (column.name ? `${AXES[column.axis]} „${column.name}”` : AXES[column.axis]));
    let text = `Lista ${list.file}: ${Texts.counted(list.points, "punkt", "punkty", "punktów")}, ${READ_BY[list.read_by]}`;
    if (list.read_by !== "gsi") text += `: ${columns.join(", ")}`;
    if (list.ignored.length > 0) text += `; pominięte kolumny: ${list.ignored.map((name) => `„${name}”`).join(", ")}`;
    return paragraph(`${text}.`, "known-list");
  }

  function showReport(run) {
    const report = $("report");
    report.textContent = "";
    for (const list of run.known_lists) report.appendChild(knownListLine(list));
    run.stations.forEach((station, index) => report.appendChild(stationBlock(station, index, run, run.messages)));
    if (run.stations.length === 0) report.appendChild(paragraph("brak stanowisk", "none"));
  }

  // The messages grouped by their cause, in the order each cause first came: the first few of each
  // listed with the place they concern, the rest behind their count.
  function showRefusals(messages) {
    const box = $("refusals");
    box.textContent = "";
    if (messages.length === 0) {
      box.appendChild(paragraph("brak", "none"));
      return;
    }
    const groups = new Map();
    for (const message of messages) {
      if (!groups.has(message.cause)) groups.set(message.cause, []);
      groups.get(message.cause).push(message);
    }
    const item = (message) => {
      const li = document.createElement("li");
      const at = document.createElement("span");
      at.className = "where";
      at.textContent = where(message.file, message.line);
      li.append(at, " ", Texts.message(message));
      return li;
    };
    for (const [cause, list] of groups) {
      const group = document.createElement("section");
      group.className = "refusal-group";
      group.dataset.cause = cause;
      const heading = document.createElement("h3");
      heading.textContent = `${Texts.causeTitle(cause)} (${list.length})`;
      const first = document.createElement("ul");
      for (const message of list.slice(0, FIRST_MESSAGES)) first.appendChild(item(message));
      group.append(heading, first);
      if (list.length > FIRST_MESSAGES) {
        const more = document.createElement("details");
        const summary = document.createElement("summary");
        summary.textContent = `i jeszcze ${list.length - FIRST_MESSAGES}`;
        const rest = document.createElement("ul");
        for (const message of list.slice(FIRST_MESSAGES)) rest.appendChild(item(message));
        more.append(summary, rest);
        group.appendChild(more);
      }
      box.appendChild(group);
    }
  }

  // The points, with a height and a code column where the run has either.
  function showPoints(run) {
    const t = $("points-table");
    const heights = run.points.some((point) => point.H !== undefined || point.code !== undefined);
    t.classList.toggle("with-heights", heights);
    const rows = run.points.map((point) => {
      const values = [point.id, point.X, point.Y];
      if (heights) values.push(point.H ?? "", point.code ?? "");
      values.push(run.stations[point.station].id);
      return values;
    });
    fillRows(t.tBodies[0], rows, { numbers: new Set(heights ? [1, 2, 3] : [1, 2]), limit: FIRST_ROWS, more: $("points-more") });
  }

  // The design points set out, where a list was given.
  function showSetOut(run) {
    $("stakeout-outcome").hidden = run.set_out.length === 0;
    const rows = run.set_out.map((line) =>
      [line.id, line.station, line.azimuth, line.direction, line.distance, line.height ?? "", line.dH ?? ""]);
    fillRows($("stakeout-table").tBodies[0], rows, { numbers: new Set([2, 3, 4, 5, 6]), limit: FIRST_ROWS,
      more: $("stakeout-more") });
  }

  // What a run without a station says: an empty file, or one with no station in it.
  function showNotice(run, input) {
    const notice = $("station-notice");
    const blank = !input.some((byte) => byte > 0x20);
    notice.hidden = run.stations.length > 0 || run.refused_stations.length > 0;
    notice.textContent = blank ? "Plik jest pusty: nie ma w nim obserwacji." : "W pliku nie ma żadnego stanowiska.";
  }

  function clearOptionMarks() {
    for (const field of $("station-form").querySelectorAll(".invalid")) {
      field.classList.remove("invalid");
      field.removeAttribute("aria-invalid");
      field.removeAttribute("aria-describedby");
    }
    $("station-error").hidden = true;
  }

  // The command line was refused: the option the program refused is found by running each alone,
  // and its field marked and brought into view with a Polish message.
  function showBadOption() {
    const refused = (words) => runStation(new Uint8Array(0), "-", words) === 2;
    const bad = optionControls().find((control) => {
      const words = optionWords(control);
      return words.length > 0 && refused(words);
    });
    let field = bad;
    let text = null;
    if (bad && bad.id === "given-station") {
      const x = $("given-station-x");
      const y = $("given-station-y");
      if (x.value.trim() === "" || y.value.trim() === "") {
        field = x.value.trim() === "" ? x : y;
        text = "Podaj obie współrzędne stanowiska, X i Y, albo żadnej.";
      } else {
        // The coordinates read as --refraction's value does: the one that does not is marked.
        field = refused(["--refraction", decimalPoint(x.value.trim())]) ? x : y;
      }
    }
    if (field && text === null) text = `Zła wartość w polu „${field.labels[0].textContent.trim()}”: „${field.value}”.`;
    error(text ?? "Opcje obliczenia są błędne.");
    if (field) {
      $("station-options").open = true;
      field.classList.add("invalid");
      field.setAttribute("aria-invalid", "true");
      field.setAttribute("aria-describedby", "station-error");
      field.focus();
    }
    $("station-error").scrollIntoView({ block: "nearest" });
    field?.scrollIntoView({ block: "nearest" });
  }

  function error(text) {
    $("station-error").textContent = text;
    $("station-error").hidden = false;
  }

  function computeStation() {
    clearOptionMarks();
    const args = optionControls().flatMap(optionWords);
    const input = openedFile ? openedFile.bytes : encoder.encode($("station-text").value);
    const name = openedFile ? openedFile.name : "-";
    const lists = listWords();
    const status = runStation(input, name, ["--format", "csv", ...args, ...lists]);
    if (status === 2) {
      showBadOption();
      return;
    }
    lastRun = { input, name, args: [...args, ...lists], csv: partBytes(OUTPUT) };
    const run = results();
    showNotice(run, input);
    showPoints(run);
    showSetOut(run);
    showReport(run);
    showRefusals(run.messages);
    $("download").disabled = false;
    Sketch.draw($("station-sketch"), Sketch.ofRun(run));
    saveState();
  }

  // The points of the last computed input in the chosen format, as polar-station writes them.
  function download() {
    if (!lastRun) return;
    const format = $("download-format").value;
    const { suffix, type } = DOWNLOADS[format];
    // The CSV is the run's: the lines set out, where a list was given; the CAD formats hold points,
    // so that their run leaves the list to set out out.
    let bytes = lastRun.csv;
    if (format !== "csv") {
      const args = [];
      for (let i = 0; i < lastRun.args.length; ++i) {
        if (lastRun.args[i] === "--stakeout") ++i;
        else args.push(lastRun.args[i]);
      }
      runStation(lastRun.input, lastRun.name, ["--format", format, ...args]);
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

  async function readFile(file) {
    return { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) };
  }

  // Each picker names its files, or says what it takes.
  function showListNames() {
    const names = (files, none) => (files.length === 0 ? none : files.map((file) => file.name).join(", "));
    $("opened-name").textContent = names(openedFile ? [openedFile] : [], "albo wklej tekst powyżej");
    $("known-names").textContent = names(knownFiles, "listy punktów albo bloki GSI; można kilka");
    $("design-name").textContent = names(designFile ? [designFile] : [], "lista: numer, X, Y[, H]");
  }

  function setUpStation() {
    // A file is read as it is chosen; a computation asked for meanwhile waits for it.
    const onChoice = (picker, take) => picker.addEventListener("change", () => {
      reading = reading.then(async () => {
        await take(await Promise.all([...picker.files].map(readFile)));
        showListNames();
        saveState();
      });
    });
    onChoice($("station-file"), ([file]) => {
      if (!file) return;
      openedFile = file;
      $("station-text").value = decoder.decode(file.bytes);
      baseName = file.name.replace(/\.[^.]*$/, "");
    });
    onChoice($("known-files"), (files) => {
      knownFiles = files;
    });
    onChoice($("stakeout-file"), ([file]) => {
      designFile = file ?? null;
    });
    $("station-text").addEventListener("input", () => {
      openedFile = null;
      baseName = "punkty";
      showListNames();
    });
    $("station-form").addEventListener("input", () => saveSoon());
    $("station-form").addEventListener("change", () => saveSoon());
    $("station-form").addEventListener("submit", (event) => {
      event.preventDefault();
      // Busy till the files chosen are read and the run is shown.
      $("station-outcome").setAttribute("aria-busy", "true");
      reading.then(computeStation).finally(() => $("station-outcome").setAttribute("aria-busy", "false"));
    });
    $("download").addEventListener("click", download);
    showListNames();
  }

  // ---- What the page keeps: both views' values, in the browser's storage ----

  const STORAGE_KEY = "polar-page";

  function base64(bytes) {
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }

  function fromBase64(text) {
    return Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
  }

  function stored(file) {
    return file ? { name: file.name, bytes: base64(file.bytes) } : null;
  }

  function restored(file) {
    return file ? { name: file.name, bytes: fromBase64(file.bytes) } : null;
  }

  function pageState() {
    const controls = {};
    for (const control of document.querySelectorAll("#point-form input, #station-form [data-option], " +
      "#given-station-x, #given-station-y, #download-format")) {
      controls[control.id] = control.type === "checkbox" ? control.checked : control.value;
    }
    return {
      controls,
      text: openedFile ? null : $("station-text").value,
      opened: stored(openedFile),
      known: knownFiles.map(stored),
      design: stored(designFile),
      tab: document.querySelector('[role="tab"][aria-selected="true"]').id,
    };
  }

  // Keeps the page's values; where the browser has no room for the files, the values without them.
  function saveState() {
    clearTimeout(saveTimer);
    saveTimer = 0;
    const state = pageState();
    try {
      localStorage.setItem(STORAGE_KEY, JSON.stringify(state));
    } catch {
      try {
        localStorage.setItem(STORAGE_KEY, JSON.stringify({ ...state, opened: null, known: [], design: null, text: null }));
        $("station-notice").textContent = "Pliki są za duże, by je zapamiętać w przeglądarce: zapamiętane są same wartości pól.";
        $("station-notice").hidden = false;
      } catch {
        // No storage at all (a private window may give none): the page works without it.
      }
    }
  }

  let saveTimer = 0;
  function saveSoon() {
    clearTimeout(saveTimer);
    saveTimer = setTimeout(saveState, 300);
  }

  function restoreState() {
    let state = null;
    try {
      state = JSON.parse(localStorage.getItem(STORAGE_KEY) ?? "null");
    } catch {
      return;
    }
    if (!state) return;
    for (const [id, value] of Object.entries(state.controls ?? {})) {
      const control = $(id);
      if (!control) continue;
      if (control.type === "checkbox") control.checked = value === true;
      else control.value = value;
    }
    openedFile = restored(state.opened);
    knownFiles = (state.known ?? []).map(restored);
    designFile = restored(state.design);
    $("station-text").value = openedFile ? decoder.decode(openedFile.bytes) : state.text ?? "";
    if (openedFile) baseName = openedFile.name.replace(/\.[^.]*$/, "");
    if (optionControls().some((c) => (c.type === "checkbox" ? c.checked : c.value !== ""))) $("station-options").open = true;
    showListNames();
    if (state.tab && $(state.tab)) selectTab($(state.tab));
  }

  function forgetState() {
    clearTimeout(saveTimer);
    saveTimer = 0;
    try {
      localStorage.removeItem(STORAGE_KEY);
    } catch {
      // No storage: nothing kept.
    }
    $("point-form").reset();
    $("station-form").reset();
    openedFile = null;
    knownFiles = [];
    designFile = null;
    baseName = "punkty";
    showListNames();
  }

  setUpTabs();
  PolarPage().then((loaded) => {
    module = loaded;
    setUpPoint();
    setUpStation();
    restoreState();
    $("forget").addEventListener("click", forgetState);
    // A value typed just before the page goes is kept too.
    window.addEventListener("pagehide", () => {
      if (saveTimer) saveState();
    });
    for (const tab of document.querySelectorAll('[role="tab"]')) tab.addEventListener("click", saveSoon);
    Sketch.draw($("point-sketch"), { points: [] });
    Sketch.draw($("station-sketch"), { points: [] });
    $("loading").hidden = true;
    document.body.classList.add("ready");
  });
})();
