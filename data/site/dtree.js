/* Tree menu of a site exported by Kelvora.
 *
 * menu.html makes one tree object, sets its config, calls add() once per entry and writes the
 * object into the page:  d = new dTree("d"); d.add(id, parentId, name, url, ...); document.write(d);
 * Names, titles and addresses are always written as text, never as markup. Which branches are
 * open and which entry is selected is kept between visits in cookies, or in localStorage where
 * the browser keeps no cookies for pages opened from files.
 */

function Node(id, pid, name, url, title, target, icon, iconOpen, open) {
	this.id = id;
	this.pid = pid;
	this.name = name == null ? "" : String(name);
	this.url = url ? String(url) : "";
	this.title = title ? String(title) : "";
	this.target = target ? String(target) : "";
	this.icon = icon ? String(icon) : "";
	this.iconOpen = iconOpen ? String(iconOpen) : "";
	this.open = !!open;
	this.kids = [];
	this.up = null;
	this.isLast = false;
	this.slot = -1;
}

function dTree(objName) {
	this.obj = objName;
	this.config = {
		target: null,
		folderLinks: true,
		useSelection: true,
		useCookies: true,
		useLines: true,
		useIcons: true,
		useStatusText: false,
		closeSameLevel: false,
		inOrder: false
	};
	this.icon = {
		root: "tree/base.gif",
		folder: "tree/folder.gif",
		folderOpen: "tree/folderopen.gif",
		node: "tree/page.gif",
		empty: "tree/empty.gif",
		line: "tree/line.gif",
		join: "tree/join.gif",
		joinBottom: "tree/joinbottom.gif",
		plus: "tree/plus.gif",
		plusBottom: "tree/plusbottom.gif",
		minus: "tree/minus.gif",
		minusBottom: "tree/minusbottom.gif",
		nlPlus: "tree/nolines_plus.gif",
		nlMinus: "tree/nolines_minus.gif"
	};
	this.entries = [];
	this.roots = [];
	this.picked = null;
	this.shown = false;
}

dTree.textOf = function (value) {
	return String(value).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
		.replace(/"/g, "&quot;").replace(/'/g, "&#39;");
};

dTree.prototype.add = function (id, pid, name, url, title, target, icon, iconOpen, open) {
	var entry = new Node(id, pid, name, url, title, target, icon, iconOpen, open);
	entry.slot = this.entries.length;
	this.entries.push(entry);
};

// --- Remembered state --------------------------------------------------------------------

dTree.prototype.remember = function (key, value) {
	if (!this.config.useCookies) return;
	var name = key + this.obj;
	var stored = false;
	try {
		if (navigator.cookieEnabled && location.protocol !== "file:") {
			document.cookie = name + "=" + encodeURIComponent(value) + "; path=/; SameSite=Lax";
			stored = this.recall(key, true) === value;
		}
	} catch (e) {}
	if (!stored) {
		try { window.localStorage.setItem(name, value); } catch (e) {}
	}
};

dTree.prototype.recall = function (key, cookieOnly) {
	if (!this.config.useCookies) return "";
	var name = key + this.obj;
	try {
		var parts = document.cookie ? document.cookie.split(";") : [];
		for (var i = 0; i < parts.length; i++) {
			var pair = parts[i].replace(/^\s+/, "");
			if (pair.indexOf(name + "=") === 0) return decodeURIComponent(pair.substring(name.length + 1));
		}
	} catch (e) {}
	if (cookieOnly) return "";
	try {
		var kept = window.localStorage.getItem(name);
		if (kept != null) return kept;
	} catch (e) {}
	return "";
};

dTree.prototype.saveOpen = function () {
	var open = [];
	for (var i = 0; i < this.entries.length; i++)
		if (this.entries[i].open && this.entries[i].kids.length) open.push(this.entries[i].id);
	this.remember("co", open.join("."));
};

// --- Building ----------------------------------------------------------------------------

dTree.prototype.link = function () {
	var byId = {};
	var i;
	this.roots = [];
	for (i = 0; i < this.entries.length; i++) {
		this.entries[i].kids = [];
		this.entries[i].up = null;
		byId[String(this.entries[i].id)] = this.entries[i];
	}
	for (i = 0; i < this.entries.length; i++) {
		var entry = this.entries[i];
		var parent = byId[String(entry.pid)];
		if (parent && parent !== entry) {
			entry.up = parent;
			parent.kids.push(entry);
		} else {
			this.roots.push(entry);
		}
	}
	for (i = 0; i < this.entries.length; i++) {
		var kids = this.entries[i].kids;
		for (var k = 0; k < kids.length; k++) kids[k].isLast = k === kids.length - 1;
	}
	for (i = 0; i < this.roots.length; i++) this.roots[i].isLast = i === this.roots.length - 1;
	var open = this.recall("co");
	if (open) {
		var ids = open.split(".");
		for (i = 0; i < ids.length; i++) if (byId[ids[i]]) byId[ids[i]].open = true;
	}
	var picked = this.recall("cs");
	this.picked = picked && byId[picked] ? byId[picked] : null;
	this.byId = byId;
};

// The top entry (parent -1) stands alone: no lines or toggle in front of it.
dTree.prototype.isTop = function (entry) {
	return entry.up === null && String(entry.pid) === "-1";
};

dTree.prototype.toggleImage = function (entry) {
	var c = this.config, ic = this.icon;
	if (entry.kids.length) {
		if (!c.useLines) return entry.open ? ic.nlMinus : ic.nlPlus;
		if (entry.open) return entry.isLast ? ic.minusBottom : ic.minus;
		return entry.isLast ? ic.plusBottom : ic.plus;
	}
	if (!c.useLines) return ic.empty;
	return entry.isLast ? ic.joinBottom : ic.join;
};

dTree.prototype.iconImage = function (entry) {
	var ic = this.icon;
	if (this.isTop(entry)) return entry.icon || ic.root;
	if (entry.kids.length) {
		if (entry.open) return entry.iconOpen || (entry.icon && entry.icon !== ic.folder ? entry.icon : ic.folderOpen);
		return entry.icon || ic.folder;
	}
	return entry.icon || ic.node;
};

dTree.prototype.ref = function (kind, entry) {
	return this.obj + "-" + kind + "-" + entry.slot;
};

dTree.prototype.entryHtml = function (entry, indent) {
	var c = this.config;
	var html = "<div class=\"dTreeNode\">" + indent;
	var top = this.isTop(entry);
	if (!top) {
		if (entry.kids.length)
			html += "<a href=\"#\" onclick=\"" + this.obj + ".o(" + entry.slot + "); return false;\"><img id=\"" +
				this.ref("t", entry) + "\" src=\"" + dTree.textOf(this.toggleImage(entry)) + "\" alt=\"\" /></a>";
		else
			html += "<img src=\"" + dTree.textOf(this.toggleImage(entry)) + "\" alt=\"\" />";
	}
	if (c.useIcons)
		html += "<img id=\"" + this.ref("i", entry) + "\" src=\"" + dTree.textOf(this.iconImage(entry)) + "\" alt=\"\" />";
	var title = entry.title ? " title=\"" + dTree.textOf(entry.title) + "\"" : "";
	var name = dTree.textOf(entry.name);
	if (entry.url && (c.folderLinks || !entry.kids.length || top)) {
		var target = entry.target || c.target;
		html += "<a id=\"" + this.ref("a", entry) + "\" class=\"" +
			(c.useSelection && this.picked === entry ? "nodeSel" : "node") + "\" href=\"" + dTree.textOf(entry.url) + "\"" +
			(target ? " target=\"" + dTree.textOf(target) + "\"" : "") + title +
			" onclick=\"" + this.obj + ".s(" + entry.slot + ");\">" + name + "</a>";
	} else if (entry.kids.length && !top) {
		html += "<a href=\"#\" class=\"node\"" + title + " onclick=\"" + this.obj + ".o(" + entry.slot +
			"); return false;\">" + name + "</a>";
	} else {
		html += "<span class=\"node\"" + title + ">" + name + "</span>";
	}
	html += "</div>";
	if (entry.kids.length) {
		var inner = top ? indent : indent + "<img src=\"" +
			dTree.textOf(entry.isLast || !c.useLines ? this.icon.empty : this.icon.line) + "\" alt=\"\" />";
		html += "<div id=\"" + this.ref("c", entry) + "\" class=\"clip\" style=\"display:" +
			(entry.open || top ? "block" : "none") + ";\">";
		for (var i = 0; i < entry.kids.length; i++) html += this.entryHtml(entry.kids[i], inner);
		html += "</div>";
	}
	return html;
};

dTree.prototype.toString = function () {
	this.link();
	var html = "";
	for (var i = 0; i < this.roots.length; i++) html += this.entryHtml(this.roots[i], "");
	this.shown = true;
	return html;
};

// --- Acting on the shown tree ---------------------------------------------------------------

dTree.prototype.element = function (kind, entry) {
	return this.shown ? document.getElementById(this.ref(kind, entry)) : null;
};

dTree.prototype.show = function (entry) {
	var box = this.element("c", entry);
	if (box) box.style.display = entry.open || this.isTop(entry) ? "block" : "none";
	var toggle = this.element("t", entry);
	if (toggle) toggle.src = this.toggleImage(entry);
	var icon = this.element("i", entry);
	if (icon && this.config.useIcons) icon.src = this.iconImage(entry);
};

dTree.prototype.setOpen = function (entry, open) {
	if (!entry.kids.length || entry.open === open) return;
	entry.open = open;
	if (open && this.config.closeSameLevel) {
		var siblings = entry.up ? entry.up.kids : this.roots;
		for (var i = 0; i < siblings.length; i++)
			if (siblings[i] !== entry && siblings[i].open) {
				siblings[i].open = false;
				this.show(siblings[i]);
			}
	}
	this.show(entry);
};

// Opens or closes the entry at `slot` (the order of add()).
dTree.prototype.o = function (slot) {
	var entry = this.entries[slot];
	if (!entry) return;
	this.setOpen(entry, !entry.open);
	this.saveOpen();
};

// Marks the entry at `slot` as selected.
dTree.prototype.s = function (slot) {
	var entry = this.entries[slot];
	if (!entry || !this.config.useSelection) return;
	if (this.picked) {
		var old = this.element("a", this.picked);
		if (old) old.className = "node";
	}
	this.picked = entry;
	var now = this.element("a", entry);
	if (now) now.className = "nodeSel";
	this.remember("cs", String(entry.id));
};

dTree.prototype.openAll = function () {
	if (!this.shown) this.link();
	for (var i = 0; i < this.entries.length; i++) this.setOpen(this.entries[i], true);
	this.saveOpen();
};

dTree.prototype.closeAll = function () {
	if (!this.shown) this.link();
	for (var i = 0; i < this.entries.length; i++) this.setOpen(this.entries[i], false);
	this.saveOpen();
};

// Opens the branches down to the entry with identifier `id`, and selects it when asked.
dTree.prototype.openTo = function (id, select) {
	if (!this.shown) this.link();
	var entry = this.byId[String(id)];
	if (!entry) return;
	for (var up = entry.up; up; up = up.up) this.setOpen(up, true);
	if (select) this.s(entry.slot);
	this.saveOpen();
};
