// The page's Polish texts for what the programs report: polar-station's messages by their causes
// and parts (the results' "messages", station/causes.hpp), and the dialog's failure classes. The
// one place of these texts: the view takes them from here. The parts are the programs' own text
// (ids, a file's bytes, numbers in their digits) and are shown as they are, ids and offending text
// in quotes. A classic script: the page opens from file://, where modules do not load.
"use strict";

const Texts = (() => {
  const quoted = (text) => `„${text}”`;

  // The kinds of record as a station file writes them, and as the GSI reader's messages say them.
  const kOfKind = { station: "stanowiska", ref: "nawiązania", reference: "nawiązania", point: "punktu" };
  const kKind = { station: "stanowisko", ref: "nawiązanie", reference: "nawiązanie", point: "punkt" };

  // The fields by the names the records and the lists give them: a record's places, its keys, a
  // list's axes. Any other is a list's own column name, quoted.
  const kFields = {
    id: "identyfikator",
    X: "X",
    Y: "Y",
    H: "H",
    direction: "kierunek",
    distance: "odległość",
    code: "kod",
    h: "wysokość (h=)",
    i: "wysokość instrumentu (i=)",
    z: "kąt zenitalny (z=)",
    s: "odległość skośna (s=)",
    t: "wysokość celu (t=)",
  };

  function field(args) {
    if (args.column !== undefined) return `kolumna ${args.column}`;
    return Object.prototype.hasOwnProperty.call(kFields, args.field) ? kFields[args.field] : `kolumna ${quoted(args.field)}`;
  }

  // "rekord punktu: " before what a record's line lacks; a list's line names no kind.
  function record(args) {
    return args.kind === undefined ? "" : `rekord ${kOfKind[args.kind] ?? quoted(args.kind)}: `;
  }

  // The plural of a count written in the program's digits: 1 punkt, 2 punkty, 5 punktów.
  function counted(count, one, few, many) {
    const n = Number(count);
    const tens = n % 100;
    const word = n === 1 ? one : n % 10 >= 2 && n % 10 <= 4 && (tens < 12 || tens > 14) ? few : many;
    return `${count} ${word}`;
  }

  const bytes = (count) => counted(count, "bajt", "bajty", "bajtów");

  const kOverflow = "poza zakresem liczby double";
  const kFree = "stanowisko swobodne (ani znane, ani obliczone), ";

  // The I/O results by their codes in the run-time's message table.
  const kIoCodes = {
    2: "nie ma takiego pliku",
    3: "błędna nazwa pliku",
    4: "zbyt wiele otwartych plików",
    5: "brak dostępu do pliku",
    100: "odczyt poza końcem pliku",
    101: "dysk pełny",
    106: "błędny zapis liczby",
  };
  function io(args) {
    if (args.code !== undefined) return kIoCodes[args.code] ?? `błąd wejścia-wyjścia nr ${args.code}`;
    return `błąd wejścia-wyjścia nr ${args.error} (błąd systemu)`;
  }

  // Each cause: its heading for a group of messages, and its sentence from the parts; `fault` is
  // the sentence of the fault it names.
  const kCauses = {
    "unknown-record": ["Nieznany rodzaj rekordu", (a) => `nieznany rodzaj rekordu ${quoted(a.text)}`],
    "id-too-long": ["Za długi identyfikator", (a) => `identyfikator dłuższy niż ${bytes(a.bytes)}`],
    "code-too-long": ["Za długi kod", (a) => `kod dłuższy niż ${bytes(a.bytes)}`],
    "unknown-key": ["Nieznany klucz", (a) => `${record(a)}nieznany klucz ${quoted(a.key)}`],
    "key-twice": ["Klucz podany dwa razy", (a) => `${record(a)}klucz ${quoted(a.key)} podany dwa razy`],
    "extra-field": ["Nadmiarowe pole", (a) => `${record(a)}nadmiarowe pole ${quoted(a.text)}`],
    "missing-field": ["Brak pola", (a) => `${record(a)}brak pola: ${field(a)}`],
    "slope-without-zenith": [
      "Odległość skośna bez kąta zenitalnego",
      (a) => `${record(a)}odległość skośna (s=) bez kąta zenitalnego (z=)`,
    ],
    "not-a-number": ["Błędny zapis liczby", (a, fault) => `${field(a)}: to nie jest liczba (${fault})`],
    "decimal-comma": [
      "Przecinek zamiast kropki dziesiętnej",
      (a, fault) => `${field(a)}: to nie jest liczba (${fault}); separatorem dziesiętnym jest kropka ${quoted(".")}`,
    ],
    "bad-field": ["Błędna wartość pola", (a, fault) => `${field(a)}: ${fault}`],
    "line-too-long": ["Za długi wiersz", (a) => `wiersz dłuższy niż ${bytes(a.bytes)}`],
    "header-refused": [
      "Nagłówek listy odrzucony",
      (a, fault) => `nagłówek ${quoted(a.header)} ${fault}: lista nie została wczytana`,
    ],
    "given-again": [
      "Punkt znany podany ponownie",
      (a) =>
        `punkt ${quoted(a.id)} podany ponownie, inaczej niż w ${quoted(a.file)}, wiersz ${a.at_line}: ` +
        "obowiązują późniejsze współrzędne",
    ],
    "block-too-long": ["Za długi blok GSI", (a) => `blok dłuższy niż ${bytes(a.bytes)}`],
    "bad-word": ["Błędne słowo GSI", (a, fault) => `słowo nr ${a.position} ${quoted(a.word)}: ${fault}`],
    "word-twice": ["Słowo GSI podane dwa razy", (a) => `słowo ${a.word} podane dwa razy w bloku`],
    "bad-word-value": ["Błędna wartość słowa GSI", (a, fault) => `słowo ${a.word}: ${fault}`],
    "observation-first": [
      "Obserwacja przed stanowiskiem",
      () => "obserwacja przed pierwszym stanowiskiem; stanowisko można wskazać opcją --station",
    ],
    "no-point-id": ["Obserwacja bez numeru punktu", () => "obserwacja bez numeru punktu (słowo 11)"],
    "no-station-id": ["Stanowisko bez numeru", () => "stanowisko bez numeru (słowo 11 lub 16)"],
    "no-code-station-id": ["Stanowisko bez numeru", () => "stanowisko bez numeru (słowo 42)"],
    "no-target-height": [
      "Brak wysokości celu",
      (a) => `brak wysokości celu: słowo 87 w wierszu ${a.at_line} zostało odrzucone`,
    ],
    "late-instrument-height": [
      "Wysokość instrumentu po celowaniu",
      () => "wysokość instrumentu podana po pierwszym celowaniu ze stanowiska (słowo 88)",
    ],
    "target-heights-differ": [
      "Różne wysokości celu",
      (a) => {
        const height = (h) => (h === undefined ? "brak" : `${h} m`);
        return (
          `${kKind[a.what]} ${quoted(a.id)}: wysokość celu ${height(a.height)} w wierszu ${a.at_line}, ` +
          `a ${height(a.first_height)} w wierszu ${a.first_line}: punkt bez wysokości`
        );
      },
    ],
    "codes-differ": [
      "Różne kody",
      (a) =>
        `${kKind[a.what]} ${quoted(a.id)}: kod ${quoted(a.code)} w wierszu ${a.at_line}, a ${quoted(a.first_code)} ` +
        `w wierszu ${a.first_line}: obowiązuje pierwszy`,
    ],
    "computed-point-apart": [
      "Punkt obliczony w innym miejscu",
      (a) =>
        `punkt ${quoted(a.id)} leży ${a.apart} m od punktu ${quoted(a.id)} ze stanowiska ${quoted(a.station)} ` +
        `(więcej niż ${a.tolerance} m): nowy punkt`,
    ],
    "reference-sights-apart": [
      "Rozbieżne celowania na nawiązanie",
      (a) =>
        `nawiązanie ${quoted(a.id)} w wierszu ${a.at_line} leży ${a.apart} m od nawiązania ${quoted(a.id)} ` +
        `z wiersza ${a.first_line} (więcej niż ${a.tolerance} m)`,
    ],
    "point-sights-apart": [
      "Rozbieżne celowania na punkt",
      (a) =>
        `punkt ${quoted(a.id)} w wierszu ${a.at_line} leży ${a.apart} m od punktu ${quoted(a.id)} ` +
        `z wiersza ${a.first_line} (więcej niż ${a.tolerance} m): dwa punkty, bez uśredniania`,
    ],
    "no-distance": [
      "Punkt bez odległości",
      (a) => `punkt ${quoted(a.id)}: nie jest punktem znanym i nie ma odległości (słowo 31 lub 32)`,
    ],
    "spread-over-limit": [
      "Rozrzut kierunków ponad dopuszczalny",
      (a) => `${kKind[a.what]} ${quoted(a.id)}: rozrzut kierunków ${a.spread} cc, dopuszczalny ${a.limit} cc`,
    ],
    "reference-first": ["Nawiązanie przed stanowiskiem", () => "nawiązanie przed pierwszym stanowiskiem"],
    "reference-after-point": [
      "Nawiązanie po punktach",
      () => "nawiązanie po pierwszym punkcie stanowiska",
    ],
    "reference-on-station": [
      "Nawiązanie na stanowisku",
      (a) => `nawiązanie ${quoted(a.id)} pokrywa się ze stanowiskiem`,
    ],
    "reference-overflow": ["Nawiązanie poza zakresem", (a) => `nawiązanie ${quoted(a.id)}: ${kOverflow}`],
    "reference-height-overflow": [
      "Wysokość nawiązania poza zakresem",
      (a) => `nawiązanie ${quoted(a.id)}: wysokość ${kOverflow}`,
    ],
    "point-first": ["Punkt przed stanowiskiem", () => "punkt przed pierwszym stanowiskiem"],
    "point-overflow": ["Wynik poza zakresem", (a) => `punkt ${quoted(a.id)}: wynik ${kOverflow}`],
    "point-height-overflow": [
      "Wysokość punktu poza zakresem",
      (a) => `punkt ${quoted(a.id)}: wysokość ${kOverflow}`,
    ],
    "design-on-station": [
      "Punkt projektowy na stanowisku",
      (a) => `punkt projektowy ${quoted(a.id)} pokrywa się ze stanowiskiem ${quoted(a.station)}`,
    ],
    "design-overflow": [
      "Tyczenie poza zakresem",
      (a) => `punkt projektowy ${quoted(a.id)} ze stanowiska ${quoted(a.station)}: wynik ${kOverflow}`,
    ],
    "design-height-overflow": [
      "Wysokość tyczenia poza zakresem",
      (a) => `punkt projektowy ${quoted(a.id)} ze stanowiska ${quoted(a.station)}: wysokość ${kOverflow}`,
    ],
    "station-refused": [
      "Stanowiska niezorientowane",
      (a, fault) =>
        `stanowisko ${a.station === undefined ? `z wiersza ${a.at_line}` : quoted(a.station)} niezorientowane: ` +
        `${fault}; pominięto ` +
        counted(a.skipped, "punkt", "punkty", "punktów"),
    ],
    "heights-refused": [
      "Wysokości stanowisk odrzucone",
      (a) =>
        `stanowisko ${quoted(a.station)}: wysokości odrzucone, odchyłka wysokości ${a.residual} mm ` +
        `nawiązania ${quoted(a.reference)}, dopuszczalna ${a.limit} mm; ` +
        `${counted(a.without, "punkt", "punkty", "punktów")} bez wysokości`,
    ],
    "heights-dropped": [
      "Wysokości i kody pominięte",
      (a) =>
        `od punktu ${quoted(a.id)} stanowiska ${quoted(a.station)}: wysokości i kody nie są zapisywane, ` +
        "bo pierwsze stanowisko ich nie miało",
    ],
    "no-station": ["Plik bez stanowisk", () => "plik nie zawiera żadnego stanowiska"],
    "input-failed": ["Nie można odczytać pliku", (a) => `nie można odczytać: ${io(a)}`],
    "is-a-directory": ["Katalog zamiast pliku", () => "to jest katalog, a nie plik"],
    "write-failed": ["Nie można zapisać", (a) => `nie można zapisać: ${io(a)}`],
    "unknown-option": ["Nieznana opcja", (a) => `nieznana opcja ${quoted(a.option)}`],
    "needs-value": ["Opcja bez wartości", (a) => `opcja ${quoted(a.option)} wymaga wartości`],
    "bad-value": ["Błędna wartość opcji", (a) => `błędna wartość ${quoted(a.value)} opcji ${quoted(a.option)}`],
    "station-needs-xy": [
      "Niepełne współrzędne stanowiska",
      () => `opcja ${quoted("--station")} wymaga obu współrzędnych X i Y albo żadnej`,
    ],
    "no-distance-deviation": [
      "Zerowe odchylenie odległości",
      () =>
        `opcje ${quoted("--distance-sd")} i ${quoted("--distance-ppm")} równe 0: ` +
        "odchylenie standardowe odległości musi być większe od 0",
    ],
    "stakeout-format": [
      "Format tyczenia",
      (a) => `opcja ${quoted("--stakeout")} zapisuje tylko tekst lub CSV, a nie ${quoted(a.format)}`,
    ],
    // The faults a cause names.
    "unexpected-byte": ["Nieoczekiwany znak", (a) => `nieoczekiwany znak na pozycji ${a.at}`],
    "no-digit-after-sign": ["Brak cyfry po znaku", () => "brak cyfry po znaku liczby"],
    "no-exponent-digit": ["Brak cyfr wykładnika", () => "brak cyfr w wykładniku"],
    "no-value": ["Brak wartości", () => "brak wartości"],
    overflow: ["Poza zakresem", () => kOverflow],
    "too-many-digits": ["Za wiele cyfr", () => "więcej niż 19 cyfr znaczących"],
    "zenith-range": ["Kąt zenitalny poza zakresem", () => "poza zakresem od 0 do pełnego kąta"],
    "minutes-over-59": ["Minuty ponad 59", (a) => `minuty ${a.minutes}, więcej niż 59`],
    "seconds-over-59": ["Sekundy ponad 59", (a) => `sekundy ${a.seconds}, więcej niż 59`],
    "no-closing-quote": ["Brak cudzysłowu zamykającego", () => "brak cudzysłowu zamykającego"],
    "after-closing-quote": [
      "Tekst po cudzysłowie",
      (a) => `${quoted(a.text)} po cudzysłowie zamykającym`,
    ],
    "no-coordinates-named": ["Nagłówek bez współrzędnych", () => "nie wskazuje współrzędnych (X i Y albo N i E)"],
    "no-x-named": ["Nagłówek bez X", () => "nie wskazuje kolumny X (współrzędnej północnej)"],
    "no-y-named": ["Nagłówek bez Y", () => "nie wskazuje kolumny Y (współrzędnej wschodniej)"],
    "no-id-named": ["Nagłówek bez identyfikatora", () => "nie wskazuje kolumny identyfikatora"],
    "not-a-word": ["Błędny kształt słowa", (a) => `to nie jest słowo o ${a.data} znakach danych`],
    "not-a-digit": [
      "Znak niebędący cyfrą",
      (a) => `znak ${quoted(a.digit)} na pozycji ${a.at} danych nie jest cyfrą`,
    ],
    "angle-units": [
      "Jednostka kąta",
      (a) => `cyfra jednostki ${quoted(a.units)} nie oznacza jednostki kąta (2, 3, 4, 5)`,
    ],
    "length-units": [
      "Jednostka długości",
      (a) => `cyfra jednostki ${quoted(a.units)} nie oznacza jednostki długości (0, 1, 6, 7, 8, .)`,
    ],
    "slope-without-angle": [
      "Odległość skośna bez kąta zenitalnego",
      () => "odległość skośna bez kąta zenitalnego (słowo 22)",
    ],
    "record-refused": ["Rekord stanowiska odrzucony", () => "jego rekord został odrzucony"],
    "reference-refused": ["Nawiązanie odrzucone", () => "odrzucono nawiązanie"],
    "no-reference": ["Brak nawiązań", () => "brak nawiązań"],
    "oriented-by-instrument": [
      "Orientacja instrumentu",
      () =>
        "brak nawiązań, ale instrument został zorientowany (słowo 25): " +
        "opcja --oriented przyjmuje kierunki jako azymuty",
    ],
    "residual-over-limit": [
      "Odchyłka ponad dopuszczalną",
      (a) => `odchyłka ${a.residual} cc nawiązania ${quoted(a.reference)}, dopuszczalna ${a.limit} cc`,
    ],
    "distance-over-limit": [
      "Odchyłka odległości ponad dopuszczalną",
      (a) => `odchyłka odległości ${a.residual} mm nawiązania ${quoted(a.reference)}, dopuszczalna ${a.limit} mm`,
    ],
    "free-too-few": [
      "Za mało nawiązań",
      () => `${kFree}za mało nawiązań, by je wyznaczyć: potrzeba 3 albo 2 z odległościami`,
    ],
    "free-collinear": ["Nawiązania na jednej prostej", () => `${kFree}nawiązania leżą na jednej prostej`],
    "free-danger-circle": [
      "Okrąg niebezpieczny",
      () => `${kFree}leży na okręgu niebezpiecznym przez nawiązania lub blisko niego`,
    ],
    "free-ill-conditioned": [
      "Słaba geometria nawiązań",
      () => `${kFree}nawiązania w zbyt słabym układzie, by je wyznaczyć`,
    ],
    "free-no-convergence": ["Wyrównanie niezbieżne", () => `${kFree}wyrównanie nie jest zbieżne`],
    "free-overflow": ["Wyrównanie poza zakresem", () => `${kFree}${kOverflow}`],
    "free-reference-on-station": [
      "Nawiązanie na stanowisku",
      () => `${kFree}nawiązanie pokrywa się ze stanowiskiem`,
    ],
    "free-invalid-precision": [
      "Zerowe odchylenie odległości",
      () => `${kFree}odchylenie standardowe odległości nie jest większe od 0`,
    ],
  };

  // The dialog's failure classes (the report's names, rtl/errors.hpp): what each tells the user.
  const kFailures = {
    Exception: "Błąd programu.",
    EInOutError: "Błąd wejścia-wyjścia: wpisany tekst nie jest poprawną liczbą albo zabrakło danych.",
    EExternal: "Błąd zgłoszony przez system.",
    EMathError: "Błąd obliczeń zmiennoprzecinkowych.",
    EZeroDivide: "Dzielenie przez zero.",
    EInvalidOp:
      "Niedozwolona operacja zmiennoprzecinkowa: zwykle dwa punkty o tych samych współrzędnych, " +
      "między którymi nie ma kierunku.",
    EOverflow: "Przekroczenie zakresu liczb: wynik lub dana poza zakresem liczby double.",
  };

  return {
    counted,
    causes: Object.keys(kCauses),
    failures: Object.keys(kFailures),
    // The sentence of one entry of the results' "messages", without its file and line.
    message(m) {
      const entry = kCauses[m.cause];
      if (entry === undefined) return m.cause;
      const fault = m.args.fault === undefined ? "" : (kCauses[m.args.fault]?.[1](m.args, "") ?? m.args.fault);
      const text = entry[1](m.args, fault);
      return text.charAt(0).toUpperCase() + text.slice(1);
    },
    causeTitle(cause) {
      return kCauses[cause]?.[0] ?? cause;
    },
    dialogFailure(name) {
      return kFailures[name] ?? kFailures.Exception;
    },
  };
})();
