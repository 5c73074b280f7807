// The page's controls. Every number, text and byte comes from the program's
// own C++ through the module; this script only moves them between the
// module and the page.
"use strict";

(function () {
  const $ = (id) => document.getElementById(id);

  function wasmBytes() {
    const text = $("polyfit-wasm").textContent.replace(/\s+/g, "");
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // A file to save, handed to the browser; nothing leaves the machine.
  function download(name, bytes, type) {
    const url = URL.createObjectURL(new Blob([bytes], { type: type }));
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  // The stem of a saved file's name stays well inside the 255 bytes a file
  // system allows a name, with the page's longest ending ("-αναφορά.txt",
  // 19 bytes) and the browser's own while it saves (".crdownload", " (2)").
  const kStemBytes = 150;

  // `text` cut to at most `bytes` bytes of UTF-8, between two characters as
  // a reader sees them: a letter keeps its accent, an emoji its parts.
  function shorten(text, bytes) {
    const encoder = new TextEncoder();
    if (encoder.encode(text).length <= bytes) return text;
    const pieces = typeof Intl.Segmenter === "function"
      ? Array.from(new Intl.Segmenter(undefined, { granularity: "grapheme" }).segment(text), (s) => s.segment)
      : Array.from(text);
    let kept = "";
    let used = 0;
    for (const piece of pieces) {
      used += encoder.encode(piece).length;
      if (used > bytes) break;
      kept += piece;
    }
    return kept;
  }

  // "lab3.txt" → "lab3": the stem the saved files are named after.
  function stem(name) {
    const dot = name.lastIndexOf(".");
    return shorten(dot > 0 ? name.slice(0, dot) : name, kStemBytes) || "polyfit";
  }

  // A frame for the browser to paint what the page shows before `work`
  // keeps it busy; a hidden tab, which paints no frames, still gets its work done.
  function afterPaint(work) {
    let done = false;
    const once = () => {
      if (done) return;
      done = true;
      work();
    };
    requestAnimationFrame(() => setTimeout(once, 0));
    setTimeout(once, 250);
  }

  function start(polyfit, failures) {
    const texts = polyfit.texts();
    const state = { inputName: "", tableShown: 0, busy: false, broken: false };

    // The browser's language chooses the decimal separator, as the locale does natively.
    polyfit.setLanguage(navigator.language || "");

    document.title = texts.mainCaption;
    $("main-caption").textContent = texts.mainCaption;
    $("privacy").textContent = texts.privacy;
    $("input-label").textContent = texts.inputButton;
    $("input-caption").textContent = texts.inputCaption;
    $("input-name").textContent = texts.noFile.trim();
    $("drop-hint").textContent = texts.dropHint;
    $("terms-caption").textContent = texts.termsCaption;
    $("term-head").textContent = texts.termHead;
    $("coefficient-head").textContent = texts.coefficientHead;
    $("deviation-head").textContent = texts.deviationHead;
    $("variance-caption").textContent = texts.varianceFactor;
    $("compute").textContent = texts.computeButton;
    $("busy").textContent = texts.busy;
    $("show-residuals").textContent = texts.residualsButton;
    $("show-plot").textContent = texts.plotButton;
    $("write-report").textContent = texts.writeButton;
    $("precise-caption").textContent = texts.preciseCheck;
    $("show-notice").textContent = texts.noticeButton;
    $("show-help").textContent = texts.helpButton;
    $("residuals-heading").textContent = texts.residualsCaption;
    $("plot-heading").textContent = texts.plotCaption;
    $("picture-tab").textContent = texts.plotTab;
    $("table-tab").textContent = texts.tableTab;
    $("save-svg").textContent = texts.saveSvgButton;
    $("save-png").textContent = texts.savePngButton;
    $("copy-table").textContent = texts.copyTableButton;
    $("print-report").textContent = texts.labReportButton;
    $("refused-note").textContent = texts.refusedRunNote;
    $("help-heading").textContent = texts.helpCaption;
    $("help-text").textContent = texts.help.join("\n");
    $("notice-heading").textContent = texts.noticeButton;
    $("notice-text").textContent = texts.notice;
    for (const button of document.querySelectorAll("button.return")) {
      button.textContent = texts.returnButton;
      button.addEventListener("click", () => {
        $(button.dataset.closes).hidden = true;
        $("compute").focus();
      });
    }

    const rows = $("term-rows");
    for (let k = 1; k <= 15; ++k) {
      const row = document.createElement("tr");
      const head = document.createElement("th");
      head.scope = "row";
      const box = document.createElement("input");
      box.type = "checkbox";
      box.id = "term" + k;
      box.value = String(k);
      const label = document.createElement("label");
      label.htmlFor = box.id;
      label.id = "term" + k + "-caption";
      label.textContent = texts.terms[k - 1];
      head.append(box, label);
      const coefficient = document.createElement("td");
      coefficient.id = "coefficient" + k;
      coefficient.textContent = "0";
      const deviation = document.createElement("td");
      deviation.id = "deviation" + k;
      deviation.textContent = "0";
      // A screen reader names each number by its term.
      coefficient.setAttribute("aria-describedby", label.id);
      deviation.setAttribute("aria-describedby", label.id);
      // The roles the table's narrow layout (no longer display: table) would
      // take from it in some browsers.
      row.setAttribute("role", "row");
      head.setAttribute("role", "rowheader");
      coefficient.setAttribute("role", "cell");
      deviation.setAttribute("role", "cell");
      deviation.className = "deviation";
      row.append(head, coefficient, deviation);
      rows.append(row);
    }

    // The messages of what the student just did, where they are looking:
    // `box` is beside the compute button or beside the file's name.
    function showMessages(messages, warnings, box = $("messages")) {
      box.replaceChildren();
      for (const text of messages) {
        const p = document.createElement("p");
        p.className = "message";
        p.textContent = text;
        box.append(p);
      }
      for (const text of warnings) {
        const p = document.createElement("p");
        p.className = "warning";
        p.textContent = text;
        box.append(p);
      }
      if (box.firstChild) box.scrollIntoView({ block: "nearest" });
    }
    const showInputMessage = (text) => showMessages(text ? [text] : [], [], $("input-messages"));

    // A failure of the module itself (memory the browser would not give, a
    // fault of the program) ends its usefulness: it is said, once the module
    // has stopped, and every later action says it again rather than run on.
    function fail(box) {
      state.broken = true;
      endBusy();
      showMessages([texts.moduleFailed], [], box);
    }
    failures.onFailure = () => fail($("messages"));
    // `action` run with the module, or the failure said instead.
    function guarded(action, box = $("messages")) {
      return (...args) => {
        if (state.broken) return fail(box);
        try {
          return action(...args);
        } catch (error) {
          console.error(error);
          fail(box);
        }
      };
    }

    // «Υπολογισμός…» beside the buttons while `region` waits for its results.
    function startBusy(region) {
      state.busy = true;
      state.busyRegion = region;
      region.setAttribute("aria-busy", "true");
      $("busy").hidden = false;
    }
    function endBusy() {
      state.busy = false;
      if (state.busyRegion) state.busyRegion.setAttribute("aria-busy", "false");
      $("busy").hidden = true;
    }
    // `work` once the busy sign has been painted; busy until it ends.
    function busyWith(region, work, box) {
      startBusy(region);
      afterPaint(guarded(() => {
        try {
          work();
        } finally {
          endBusy();
        }
      }, box));
    }

    function takeFile(file) {
      if (!file) return;
      // Refused before it is read: the bytes would fill the module's memory.
      if (file.size > texts.maxInputBytes) {
        showInputMessage(polyfit.fileTooLargeText(file.name, file.size));
        return;
      }
      file.arrayBuffer().then(guarded((buffer) => {
        // A table opens in the grid, for its roles to be confirmed first.
        if (polyfit.isTableName(file.name)) {
          const table = polyfit.readTable(new Uint8Array(buffer));
          if (!table.ok) {
            showInputMessage(table.message);
            return;
          }
          showInputMessage("");
          openGrid(table, file.name);
          return;
        }
        polyfit.chooseInput(file.name, new Uint8Array(buffer));
        state.inputName = file.name;
        $("input-name").textContent = file.name;
        showInputMessage("");
        showMessages([], []);
      }, $("input-messages")), () => showInputMessage(polyfit.cannotReadText(file.name)));
    }

    $("input-file").addEventListener("change", (event) => takeFile(event.target.files[0]));
    // A file dropped anywhere on the page is chosen as if picked.
    document.addEventListener("dragover", (event) => {
      event.preventDefault();
      document.body.classList.add("dragging");
    });
    document.addEventListener("dragleave", () => document.body.classList.remove("dragging"));
    document.addEventListener("drop", (event) => {
      event.preventDefault();
      document.body.classList.remove("dragging");
      const files = event.dataTransfer ? event.dataTransfer.files : null;
      if (!files || files.length === 0) {
        showInputMessage(texts.notAFile);
      } else if (files.length > 1) {
        showInputMessage(polyfit.droppedFilesText(files.length));
      } else {
        takeFile(files[0]);
      }
    });

    // The data grid. Its cells are kept as typed; the module reads them,
    // as the text of a table, only when the roles are confirmed.
    const grid = { columns: [], rows: [], name: "" };
    const kRoleNames = ["", "x", "y", "value", "sigma"];
    $("show-data").textContent = texts.dataButton;
    $("data-heading").textContent = texts.dataCaption;
    $("data-note").textContent = texts.dataNote;
    $("data-title-label").textContent = texts.dataTitleLabel;
    $("data-add-row").textContent = texts.dataAddRow;
    $("data-add-column").textContent = texts.dataAddColumn;
    $("data-confirm").textContent = texts.dataConfirm;
    $("data-save-observations").textContent = texts.dataSaveObservations;
    $("data-save-csv").textContent = texts.dataSaveCsv;
    const dataMessage = (text) => showMessages(text ? [text] : [], [], $("data-messages"));

    function cellLabel(row, column) {
      return texts.dataCellLabel.replace("%1", row + 1).replace("%2", column + 1);
    }

    function renderGrid() {
      const roles = $("data-roles");
      const names = $("data-names");
      const body = $("data-rows");
      roles.replaceChildren();
      names.replaceChildren();
      body.replaceChildren();
      grid.columns.forEach((column, c) => {
        const roleCell = document.createElement("th");
        const select = document.createElement("select");
        select.setAttribute("aria-label", texts.dataRoleLabel + (c + 1));
        texts.roles.forEach((role, k) => {
          const option = document.createElement("option");
          option.value = kRoleNames[k];
          option.textContent = role;
          select.append(option);
        });
        select.value = column.role;
        select.addEventListener("change", () => { column.role = select.value; });
        roleCell.append(select);
        roles.append(roleCell);
        const nameCell = document.createElement("th");
        const name = document.createElement("input");
        name.type = "text";
        name.value = column.name;
        name.setAttribute("aria-label", texts.dataNameLabel + (c + 1));
        name.addEventListener("input", () => { column.name = name.value; });
        nameCell.append(name);
        names.append(nameCell);
      });
      grid.rows.forEach((row, r) => {
        const line = document.createElement("tr");
        grid.columns.forEach((column, c) => {
          const cell = document.createElement("td");
          const input = document.createElement("input");
          input.type = "text";
          input.inputMode = "decimal";
          input.value = row[c] || "";
          input.dataset.row = r;
          input.dataset.column = c;
          input.setAttribute("aria-label", cellLabel(r, c));
          input.addEventListener("input", () => { grid.rows[r][c] = input.value; });
          cell.append(input);
          line.append(cell);
        });
        body.append(line);
      });
    }

    // The grid from a table the module read: its cells, its names and the
    // roles its header suggests.
    function openGrid(table, name) {
      grid.name = name;
      grid.columns = table.columns.map((column) => ({ role: "", name: column.label }));
      for (const role of ["x", "y", "value", "sigma"]) {
        const column = table.roles[role];
        if (column > 0) grid.columns[column - 1].role = role;
      }
      grid.rows = table.rows.map((row) => row.slice());
      if (!$("data-title").value) $("data-title").value = stem(name);
      renderGrid();
      $("data-status").textContent = "";
      dataMessage("");
      reveal("data-section");
    }

    function emptyGrid() {
      grid.name = "";
      grid.columns = [{ role: "x", name: "" }, { role: "value", name: "" }];
      grid.rows = Array.from({ length: 5 }, () => ["", ""]);
      renderGrid();
    }

    $("show-data").addEventListener("click", () => {
      if (grid.columns.length === 0) emptyGrid();
      reveal("data-section");
    });
    $("data-add-row").addEventListener("click", () => {
      grid.rows.push(grid.columns.map(() => ""));
      renderGrid();
    });
    $("data-add-column").addEventListener("click", () => {
      grid.columns.push({ role: "", name: "" });
      for (const row of grid.rows) row.push("");
      renderGrid();
    });

    // A block copied from a spreadsheet (tabs, decimal commas, several rows
    // and columns) pasted into a cell fills the grid from that cell on.
    $("data-rows").addEventListener("paste", guarded((event) => {
      const target = event.target;
      if (!target.dataset || target.dataset.row === undefined) return;
      const text = event.clipboardData ? event.clipboardData.getData("text/plain") : "";
      if (!/[\t\n\r;]/.test(text.replace(/[\r\n]+$/, ""))) return;  // one value: the input's own paste
      event.preventDefault();
      const block = polyfit.readTable(text);
      if (!block.ok) {
        dataMessage(block.message);
        return;
      }
      const top = Number(target.dataset.row);
      const left = Number(target.dataset.column);
      const width = left + block.columns.length;
      while (grid.columns.length < width) {
        grid.columns.push({ role: "", name: "" });
        for (const row of grid.rows) row.push("");
      }
      if (block.header && top === 0) {
        block.columns.forEach((column, c) => { grid.columns[left + c].name = column.label; });
      }
      block.rows.forEach((cells, r) => {
        while (grid.rows.length <= top + r) grid.rows.push(grid.columns.map(() => ""));
        cells.forEach((cell, c) => { grid.rows[top + r][left + c] = cell; });
      });
      dataMessage("");
      renderGrid();
    }, $("data-messages")));

    // The grid as the text of a table: a header line the module does not
    // take for data, then the rows without the empty ones at the end.
    function gridText() {
      const quoted = (cell) => /["\t\n\r]/.test(cell) ? '"' + cell.replace(/"/g, '""') + '"' : cell;
      let rows = grid.rows.slice();
      while (rows.length && rows[rows.length - 1].every((cell) => !cell || !cell.trim())) rows.pop();
      const lines = [grid.columns.map((column, c) => "c" + (c + 1)).join("\t")];
      for (const row of rows) lines.push(grid.columns.map((column, c) => quoted(row[c] || "")).join("\t"));
      return lines.join("\n") + "\n";
    }

    $("data-confirm").addEventListener("click", guarded(() => {
      const roleOf = (role) => grid.columns.findIndex((column) => column.role === role) + 1;
      const names = new polyfit.Names();
      for (const column of grid.columns) names.push_back(column.name);
      const name = grid.name || texts.dataCaption;
      const message = polyfit.useTable(gridText(), roleOf("x"), roleOf("y"), roleOf("value"),
                                       roleOf("sigma"), names, $("data-title").value, name);
      names.delete();
      dataMessage(message);
      if (message) {
        $("data-status").textContent = "";
        return;
      }
      state.inputName = name;
      $("input-name").textContent = texts.dataInputName + name;
      $("data-status").textContent = texts.dataConfirmed;
      showMessages([], []);
    }, $("data-messages")));

    function saveObservations(result, name, type) {
      if (!result.ok) {
        dataMessage(result.message);
        return;
      }
      download(name, result.bytes, type);
    }
    $("data-save-observations").addEventListener("click", guarded(() => {
      saveObservations(polyfit.observationFileBytes(), stem(state.inputName) + ".txt", "text/plain");
    }, $("data-messages")));
    $("data-save-csv").addEventListener("click", guarded(() => {
      const headings = new polyfit.Names();
      for (const role of ["x", "y", "value", "sigma"]) {
        const column = grid.columns.find((c) => c.role === role);
        if (column) headings.push_back(column.name);
      }
      saveObservations(polyfit.tableBytes(headings), stem(state.inputName) + ".csv", "text/csv");
      headings.delete();
    }, $("data-messages")));

    function ticked() {
      const terms = new polyfit.Terms();
      for (let k = 1; k <= 15; ++k) {
        if ($("term" + k).checked) terms.push_back(k);
      }
      return terms;
    }

    // A run: the busy sign painted, the old messages and sentence cleared, so
    // that a repeated refusal or result is heard again; then the results.
    $("fit").addEventListener("submit", (event) => {
      event.preventDefault();
      if (state.busy) return;
      if (state.broken) return fail($("messages"));
      showMessages([], []);
      $("run-status").textContent = "";
      busyWith($("results"), runFit);
    });

    function runFit() {
      const terms = ticked();
      const results = polyfit.compute(terms, $("precise").checked);
      terms.delete();
      for (let k = 1; k <= 15; ++k) {
        $("coefficient" + k).textContent = results.coefficients[k - 1];
        $("deviation" + k).textContent = results.deviations[k - 1];
      }
      $("variance-factor").textContent = results.varianceFactor;
      showMessages(results.messages, results.warnings);
      $("refused-note").hidden = !results.lastRunRefused;
      document.body.classList.toggle("has-report", results.hasFit);
      if (results.completed) {
        state.pictureShown = false;
        showMeaning();
        if (!$("plot-section").hidden) showPlot();
        $("run-status").textContent = results.announcement;
      }
      if (!$("residuals-section").hidden) showResiduals();
    }

    // Saved files are named after the file that was fitted, not one chosen
    // since and not yet fitted; before any fit, after the chosen one.
    const savedStem = () => stem(polyfit.hasFit() ? polyfit.pictureName() : state.inputName);

    function reveal(id) {
      const section = $(id);
      section.hidden = false;
      const heading = section.querySelector("h2");
      heading.focus();
      section.scrollIntoView({ block: "nearest" });
    }

    function showResiduals() {
      $("residual-list").textContent = polyfit.residualList();
    }
    $("show-residuals").addEventListener("click", guarded(() => {
      showResiduals();
      reveal("residuals-section");
    }));

    $("write-report").addEventListener("click", guarded(() => {
      download(savedStem() + texts.reportSuffix, polyfit.reportBytes(), "text/plain;charset=utf-8");
    }));
    $("show-help").addEventListener("click", () => reveal("help-section"));
    $("show-notice").addEventListener("click", () => reveal("notice-section"));

    // The picture, as inline SVG; hovering shows the observation under the pointer.
    function showPicture() {
      // The HTML parser takes the SVG markup (without its XML declaration)
      // several times faster than an XML parse and a copy into the page.
      const text = new TextDecoder().decode(polyfit.inlinePictureBytes());
      $("picture").innerHTML = text.slice(text.indexOf("<svg"));
      const svg = $("picture").querySelector("svg");
      svg.setAttribute("aria-hidden", "true");
      svg.setAttribute("focusable", "false");
      $("picture").setAttribute("aria-label", polyfit.pictureDescription());
      state.pictureShown = true;
    }

    function showTable() {
      const heads = polyfit.tableHeads();
      const headRow = $("observation-heads");
      headRow.replaceChildren();
      for (const head of heads) {
        const th = document.createElement("th");
        th.scope = "col";
        th.textContent = head;
        headRow.append(th);
      }
      $("observation-rows").replaceChildren();
      state.tableShown = 0;
      moreRows();
    }

    // Rows are added as the table is scrolled: all 32,766 at once would keep
    // the page busy for seconds.
    function moreRows() {
      const body = $("observation-rows");
      const chunk = polyfit.tableRowsFrom(state.tableShown, 200);
      const fragment = document.createDocumentFragment();
      for (const cells of chunk) {
        const tr = document.createElement("tr");
        cells.forEach((cell, c) => {
          const td = document.createElement(c === 0 ? "th" : "td");
          if (c === 0) td.scope = "row";
          td.textContent = cell;
          tr.append(td);
        });
        fragment.append(tr);
      }
      body.append(fragment);
      state.tableShown += chunk.length;
    }
    $("table-scroll").addEventListener("scroll", guarded(() => {
      const scroll = $("table-scroll");
      if (scroll.scrollTop + scroll.clientHeight > scroll.scrollHeight - 200 &&
          state.tableShown < polyfit.tableRows()) {
        moreRows();
      }
    }));

    function showPlot() {
      showPicture();
      showTable();
      showStatistics();
      $("hover").hidden = true;
    }

    // The window «Στατιστικά» under the picture: its tables, each number's
    // meaning as the title of its cell, and the prediction at a typed X₀.
    function cell(tag, text, meaning) {
      const c = document.createElement(tag);
      c.textContent = text;
      if (meaning) c.title = meaning;
      return c;
    }
    function statisticsTable(t, index) {
      const table = document.createElement("table");
      table.id = "statistics-table-" + index;
      const caption = cell("caption", t.caption, t.meaning);
      table.append(caption);
      const head = document.createElement("thead");
      const headRow = document.createElement("tr");
      t.heads.forEach((h, i) => {
        const th = cell("th", h, t.headMeanings[i]);
        th.scope = "col";
        headRow.append(th);
      });
      head.append(headRow);
      table.append(head);
      const body = document.createElement("tbody");
      t.rows.forEach((row, r) => {
        const tr = document.createElement("tr");
        if (t.setApart[r]) tr.className = "apart";
        row.forEach((text, i) => {
          const meaning = t.rowMeanings.length ? t.rowMeanings[r] : t.headMeanings[i];
          const c = cell(i === 0 ? "th" : "td", text, meaning);
          if (i === 0) c.scope = "row";
          tr.append(c);
        });
        body.append(tr);
      });
      table.append(body);
      // A box the keyboard reaches too, for a table wider than the screen.
      const scroll = document.createElement("div");
      scroll.className = "scroll";
      scroll.tabIndex = 0;
      scroll.setAttribute("role", "region");
      scroll.setAttribute("aria-label", t.caption);
      scroll.append(table);
      return scroll;
    }
    function paragraph(text, className) {
      const p = document.createElement("p");
      p.textContent = text;
      p.className = className;
      return p;
    }
    function showStatistics() {
      const view = polyfit.statistics(Number($("statistics-level").value), $("absolute-sigma").checked);
      if (!view) return;
      $("statistics-heading").textContent = view.heading;
      $("level-caption").textContent = view.levelCaption;
      $("absolute-caption").textContent = view.absoluteCaption;
      $("absolute-check").title = view.absoluteMeaning;
      $("absolute-check").hidden = !view.weighted;
      $("statistics-note").textContent = view.note;
      const tables = $("statistics-tables");
      tables.replaceChildren();
      view.tables.forEach((t, i) => {
        // The marked observations' table only when there are any.
        if (i === 4 && t.rows.length === 0) return;
        tables.append(statisticsTable(t, i));
        if (i === 2) tables.append(paragraph(view.correlationWarning, view.strongCorrelation ? "meaning warning" : "meaning"));
        if (i === 3) tables.append(paragraph(view.modelChoice, "meaning"));
      });
      tables.append(paragraph(view.marked, "meaning"));
      $("prediction-caption").textContent = view.predictionCaption;
      $("x0-caption").textContent = view.x0Caption;
      $("y0-caption").textContent = view.y0Caption;
      $("new-sigma-caption").textContent = view.newSigmaCaption;
      $("new-sigma").title = view.newSigmaMeaning;
      $("new-sigma").placeholder = view.defaultNewSigma;
      $("y0-field").hidden = !view.twoVariables;
      $("new-sigma-field").hidden = !view.weighted;
      showPrediction();
    }
    function showPrediction() {
      const result = polyfit.predict($("x0").value, $("y0").value, $("new-sigma").value);
      $("prediction-problem").textContent = result.problem;
      $("prediction-problem").hidden = result.problem === "";
      const list = $("prediction-lines");
      list.replaceChildren();
      for (const line of result.lines) list.append(cell("li", line.text, line.meaning));
    }
    for (const id of ["statistics-level", "absolute-sigma"]) {
      $(id).addEventListener("change", guarded(() => { if (polyfit.hasFit()) showStatistics(); }));
    }
    for (const id of ["x0", "y0", "new-sigma"]) {
      $(id).addEventListener("input", guarded(() => { if (polyfit.hasFit()) showPrediction(); }));
    }

    // What χ² says of the file's σ, under the picture whose caption gives it.
    function showMeaning() {
      const meaning = polyfit.chiSquareMeaning();
      $("chi-meaning").textContent = meaning;
      $("chi-meaning").hidden = meaning === "";
    }

    // The lab report the browser prints: the lines of the plot window's PDF,
    // the picture and the whole table, built when the page is printed.
    const lineClasses = ["heading", "title", "fact", "section", "equation", "value", "note", "meaning"];
    function today() {
      const d = new Date();
      const two = (n) => String(n).padStart(2, "0");
      return two(d.getDate()) + "/" + two(d.getMonth() + 1) + "/" + d.getFullYear();
    }
    // A CSS string of `text`, for the page's foot.
    const cssString = (text) => '"' + text.replace(/[\\"]/g, "\\$&").replace(/[\n\r\f]/g, " ") + '"';
    let footRule = -1;
    function buildLabReport() {
      const report = polyfit.labReport(today());
      if (!report) return;
      const lines = $("lab-lines");
      lines.replaceChildren();
      for (const line of report.lines) {
        const p = document.createElement("p");
        p.className = lineClasses[line.kind] || "value";
        p.textContent = line.text;
        lines.append(p);
      }
      $("lab-picture-heading").textContent = report.pictureHeading;
      const doc = new DOMParser().parseFromString(new TextDecoder().decode(polyfit.pictureBytes()), "image/svg+xml");
      $("lab-picture").replaceChildren(document.importNode(doc.documentElement, true));
      $("lab-table-heading").textContent = report.tableHeading;
      const heads = $("lab-heads");
      heads.replaceChildren();
      for (const head of polyfit.tableHeads()) {
        const th = document.createElement("th");
        th.scope = "col";
        th.textContent = head;
        heads.append(th);
      }
      const body = document.createDocumentFragment();
      for (const cells of polyfit.tableRowsFrom(0, polyfit.tableRows())) {
        const tr = document.createElement("tr");
        for (const cell of cells) {
          const td = document.createElement("td");
          td.textContent = cell;
          tr.append(td);
        }
        body.append(tr);
      }
      $("lab-rows").replaceChildren(body);
      // Each page's foot: the title, and which page of how many.
      const sheet = document.styleSheets[0];
      if (footRule >= 0) sheet.deleteRule(footRule);
      footRule = sheet.insertRule("@page { @bottom-left { content: " + cssString(report.footerTitle) +
        "; font: 8pt 'DejaVu Sans', sans-serif; color: #5a5a5a; } @bottom-right { content: " +
        cssString(report.pageCaption) + " counter(page) " + cssString(report.pageOf) +
        " counter(pages); font: 8pt 'DejaVu Sans', sans-serif; color: #5a5a5a; } }", sheet.cssRules.length);
    }
    // The browser offers the printed PDF under the page's title: the fitted
    // file's stem while it prints.
    const printing = guarded(() => {
      buildLabReport();
      if (polyfit.hasFit()) document.title = savedStem();
    });
    // The button builds the report before it asks to print, for a browser
    // that would not say beforeprint; one that does is not made to build the
    // whole table twice.
    let built = false;
    window.addEventListener("beforeprint", () => { if (!built) printing(); });
    window.addEventListener("afterprint", () => { document.title = texts.mainCaption; });
    $("print-report").addEventListener("click", () => {
      printing();
      built = true;
      try {
        window.print();
      } finally {
        built = false;
      }
    });

    $("show-plot").addEventListener("click", guarded(() => {
      if (state.busy) return;
      if (!polyfit.hasFit()) {
        showMessages([texts.noFitToPlot], []);
        return;
      }
      if (state.pictureShown) {
        reveal("plot-section");
        return;
      }
      busyWith($("plot-section"), () => {
        showPlot();
        reveal("plot-section");
      });
    }));

    $("picture").addEventListener("mousemove", guarded((event) => {
      const svg = $("picture").querySelector("svg");
      const hover = $("hover");
      if (!svg) return;
      const matrix = svg.getScreenCTM();
      if (!matrix) return;
      const point = new DOMPoint(event.clientX, event.clientY).matrixTransform(matrix.inverse());
      // Six pixels on the screen, as in the plot window, whatever the zoom.
      const scale = Math.abs(matrix.a) || 1;
      const observation = polyfit.observationAt(point.x, point.y, 6 / scale);
      if (observation === 0) {
        hover.hidden = true;
        return;
      }
      hover.textContent = polyfit.observationText(observation);
      hover.hidden = false;
      // Beside the pointer, but never past the panel's right edge: on a
      // narrow screen that would widen the page.
      const panel = $("picture-panel").getBoundingClientRect();
      const left = Math.min(event.clientX - panel.left + 14, panel.width - hover.offsetWidth);
      hover.style.left = Math.max(0, left) + "px";
      hover.style.top = (event.clientY - panel.top + 14) + "px";
    }));
    $("picture").addEventListener("mouseleave", () => { $("hover").hidden = true; });

    $("save-svg").addEventListener("click", guarded(() => {
      download(savedStem() + ".svg", polyfit.pictureBytes(), "image/svg+xml");
    }));
    // PNG at twice the picture's pixels, as the plot window saves it.
    $("save-png").addEventListener("click", guarded(() => {
      const name = savedStem() + ".png";
      const url = URL.createObjectURL(new Blob([polyfit.pictureBytes()], { type: "image/svg+xml" }));
      const image = new Image();
      image.onload = () => {
        const canvas = document.createElement("canvas");
        canvas.width = image.naturalWidth * 2;
        canvas.height = image.naturalHeight * 2;
        const context = canvas.getContext("2d");
        context.scale(2, 2);
        context.drawImage(image, 0, 0);
        URL.revokeObjectURL(url);
        canvas.toBlob((blob) => {
          blob.arrayBuffer().then((buffer) =>
            download(name, new Uint8Array(buffer), "image/png"));
        }, "image/png");
      };
      image.src = url;
    }));

    // Whether the copy was made or refused, the line beside the button says.
    $("copy-table").addEventListener("click", guarded(() => {
      const text = polyfit.tableText();
      const said = (words) => { $("copied").textContent = words; };
      said("");
      const done = () => said(texts.tableCopied);
      const bySelection = () => said(copyBySelection(text) ? texts.tableCopied : texts.copyRefused);
      if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(text).then(done, bySelection);
      } else {
        bySelection();
      }
    }));
    function copyBySelection(text) {
      const area = document.createElement("textarea");
      area.value = text;
      document.body.append(area);
      area.select();
      let copied = false;
      try {
        copied = document.execCommand("copy");
      } catch (error) {
        copied = false;
      }
      area.remove();
      $("copy-table").focus();
      return copied;
    }

    // The tabs of the plot: arrows move between them, as in any tab list.
    const tabs = [$("picture-tab"), $("table-tab")];
    function selectTab(tab) {
      for (const t of tabs) {
        const selected = t === tab;
        t.setAttribute("aria-selected", String(selected));
        t.tabIndex = selected ? 0 : -1;
        $(t.getAttribute("aria-controls")).hidden = !selected;
      }
      tab.focus();
    }
    for (const tab of tabs) {
      tab.addEventListener("click", () => selectTab(tab));
      tab.addEventListener("keydown", (event) => {
        if (event.key === "ArrowRight" || event.key === "ArrowLeft") {
          event.preventDefault();
          selectTab(tabs[(tabs.indexOf(tab) + 1) % tabs.length]);
        }
      });
    }

    $("input-file").focus();
    document.body.dataset.ready = "true";
  }

  // The module's abort, whenever it comes, is handed to the page once it has started.
  const failures = { onFailure: () => {} };
  createPolyfit({ wasmBinary: wasmBytes(), onAbort: () => failures.onFailure() })
    .then((polyfit) => start(polyfit, failures), (error) => {
      console.error(error);
      $("start-failure").hidden = false;
      document.body.dataset.ready = "failed";
    });
})();
