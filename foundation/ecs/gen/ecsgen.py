#!/usr/bin/env python3
"""The context generator: turns context declarations (*.context.json) into C++.

Usage: ecsgen.py --out DIR [--include-root model] [--namespace qb] [--stamp FILE] DECL.json...

Writes, per context C in folder F, into DIR/<include-root>/F/:
  CComponents.h CComponentsLookup.h/.cpp CEntity.h/.cpp CMatcher.h/.cpp CContext.h/.cpp
  CEventSystems.h/.cpp CCleanupSystems.h/.cpp
and once into DIR/<include-root>/root/:
  Contexts.h/.cpp ContextsExtensions.h/.cpp SharedComponents.h
A file is rewritten only when its text changes. Standard library only.
"""

import argparse
import json
import os
import sys

CPP_KEYWORDS = {
    "alignas", "alignof", "and", "asm", "auto", "bool", "break", "case", "catch", "char", "class",
    "concept", "const", "consteval", "constexpr", "constinit", "continue", "co_await", "co_return",
    "co_yield", "decltype", "default", "delete", "do", "double", "else", "enum", "explicit", "export",
    "extern", "false", "float", "for", "friend", "goto", "if", "inline", "int", "long", "mutable",
    "namespace", "new", "noexcept", "not", "nullptr", "operator", "or", "private", "protected",
    "public", "register", "requires", "return", "short", "signed", "sizeof", "static", "struct",
    "switch", "template", "this", "throw", "true", "try", "typedef", "typeid", "typename", "union",
    "unsigned", "using", "virtual", "void", "volatile", "while", "xor",
}
# Members of qb::ecs::Entity / Context that generated accessors must not hide.
ENTITY_MEMBERS = {
    "creationIndex", "isEnabled", "totalComponents", "context", "contextInfo", "slot", "retainCount",
    "AddComponent", "RemoveComponent", "ReplaceComponent", "GetComponent", "FindComponent", "HasComponent",
    "HasComponents", "HasAnyComponent", "GetComponents", "GetComponentIndices", "RemoveAllComponents",
    "GetComponentPool", "CreateComponent", "Retain", "Release", "Destroy", "ToString",
}
SCALARS = {
    "bool", "char", "int", "unsigned", "unsigned int", "long", "long long", "short", "float", "double",
    "std::int8_t", "std::int16_t", "std::int32_t", "std::int64_t", "std::uint8_t", "std::uint16_t",
    "std::uint32_t", "std::uint64_t", "std::size_t", "int32_t", "int64_t", "uint32_t", "uint64_t",
    "qb::ecs::Type",
}


class GenError(Exception):
    pass


def lower_first(s):
    return s[:1].lower() + s[1:]


def upper_first(s):
    return s[:1].upper() + s[1:]


def param_type(t):
    t = t.strip()
    if t in SCALARS or t.endswith("*"):
        return t
    return "const %s&" % t


# ----------------------------------------------------------------------------------------------
# Model


class Field:
    def __init__(self, name, type_, default=None, accessor=True, saved=True):
        self.name = name
        self.type = type_
        self.default = default
        self.accessor = accessor  # a parameter of Add/Replace/Set and of listener calls
        self.saved = saved  # listed in the field descriptors of a saved component

    def param(self):
        return "new" + upper_first(self.name)


class Event:
    def __init__(self, comp, target, type_, after):
        self.comp = comp
        self.target = target
        self.type = type_
        self.after = after
        self.prefix = ""  # context name when the component has events in several contexts

    @property
    def event_name(self):
        return ("Any" if self.target == "any" else "") + self.comp.name + ("Removed" if self.type == "removed" else "")

    @property
    def listener_name(self):
        return self.prefix + self.event_name + "Listener"

    @property
    def interface(self):
        return "I" + self.listener_name

    @property
    def method(self):
        return "On" + self.event_name

    @property
    def system(self):
        return self.prefix + self.event_name + "EventSystem"

    def passes_fields(self):
        return self.type == "added" and not self.comp.is_flag


class Component:
    def __init__(self):
        self.cls = ""
        self.name = ""
        self.fields = []
        self.unique = False
        self.flag_prefix = "is"
        self.events = []
        self.cleanup = None
        self.index = []
        self.hand = False
        self.base = None
        self.no_accessors = False
        self.sort_key = None
        self.listener_of = None  # Event for generated listener components
        self.shared = False  # stands in several contexts (struct emitted once)
        self.interface = False  # gets an I<X>Entity interface in this context
        self.after = None
        self.saved = None  # None: as the context

    @property
    def acc_fields(self):
        return [f for f in self.fields if f.accessor]

    @property
    def is_flag(self):
        return not self.fields

    @property
    def acc(self):
        return lower_first(self.name)

    @property
    def flag_acc(self):
        return self.flag_prefix + self.name

    def sort_text(self):
        return (self.sort_key or self.cls).lower()


class Ctx:
    def __init__(self):
        self.name = ""
        self.folder = ""
        self.saved = False
        self.includes = []
        self.order = "sorted"
        self.components = []
        self.event_systems = []
        self.cleanup_systems = []
        self.path = ""

    @property
    def acc(self):
        return lower_first(self.name)


def _require(cond, path, msg):
    if not cond:
        raise GenError("%s: %s" % (path, msg))


def parse(path):
    try:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
    except (OSError, ValueError) as e:
        raise GenError("%s: cannot read the declaration: %s" % (path, e))
    _require(isinstance(data, dict), path, "the declaration must be a JSON object")
    c = Ctx()
    c.path = path
    c.name = data.get("context", "")
    _require(isinstance(c.name, str) and c.name.isidentifier(), path, "\"context\" must be a C++ identifier")
    c.folder = data.get("folder") or os.path.basename(os.path.dirname(path))
    c.saved = bool(data.get("saved", False))
    c.includes = list(data.get("includes", []))
    c.order = data.get("order", "sorted")
    _require(c.order in ("sorted", "listed"), path, "\"order\" must be \"sorted\" or \"listed\"")
    seen = set()
    for raw in data.get("components", []):
        _require(isinstance(raw, dict) and isinstance(raw.get("class"), str), path, "every component needs a \"class\"")
        k = Component()
        k.cls = raw["class"]
        _require(k.cls.isidentifier(), path, "bad class name %r" % k.cls)
        _require(k.cls not in seen, path, "component %s declared twice" % k.cls)
        seen.add(k.cls)
        k.name = k.cls[: -len("Component")] if k.cls.endswith("Component") and k.cls != "Component" else k.cls
        for fr in raw.get("fields", []):
            _require(isinstance(fr, dict) and isinstance(fr.get("name"), str) and isinstance(fr.get("type"), str),
                     path, "%s: every field needs \"name\" and \"type\"" % k.cls)
            _require(fr["name"].isidentifier() and fr["name"] not in CPP_KEYWORDS, path,
                     "%s: field name %r is not usable in C++" % (k.cls, fr["name"]))
            k.fields.append(Field(fr["name"], fr["type"], fr.get("default"),
                                  bool(fr.get("accessor", True)), bool(fr.get("saved", True))))
        k.unique = bool(raw.get("unique", False))
        k.flag_prefix = raw.get("flagPrefix", "is")
        k.cleanup = raw.get("cleanup")
        _require(k.cleanup in (None, "destroy", "remove"), path, "%s: cleanup must be destroy or remove" % k.cls)
        k.hand = bool(raw.get("hand", False))
        k.base = raw.get("base")
        k.no_accessors = bool(raw.get("noAccessors", False))
        k.sort_key = raw.get("sortKey")
        if "saved" in raw:
            k.saved = bool(raw["saved"])
        for er in raw.get("events", []):
            target = er.get("target", "self")
            etype = er.get("type", "added")
            _require(target in ("self", "any"), path, "%s: event target must be self or any" % k.cls)
            _require(etype in ("added", "removed"), path, "%s: event type must be added or removed" % k.cls)
            k.events.append(Event(k, target, etype, er.get("after")))
        names = [f.name for f in k.fields]
        for ir in raw.get("index", []):
            _require(ir.get("field") in names, path, "%s: index on unknown field %r" % (k.cls, ir.get("field")))
            _require(ir.get("kind", "primary") in ("primary", "multi"), path, "%s: index kind must be primary or multi" % k.cls)
            k.index.append(dict(ir))
        acc = [k.acc, "has" + k.name, k.flag_acc]
        for a in acc:
            _require(a not in ENTITY_MEMBERS and a not in CPP_KEYWORDS, path,
                     "%s: accessor %s clashes with a framework member or keyword" % (k.cls, a))
        c.components.append(k)
    c.event_systems = list(data.get("eventSystems", []))
    c.cleanup_systems = list(data.get("cleanupSystems", []))
    return c


def finish(ctxs):
    """Resolves cross-context facts, adds listener components, orders indices, checks lists."""
    names = [c.name for c in ctxs]
    for n in names:
        if names.count(n) > 1:
            raise GenError("context %s is declared twice" % n)
    # Components in several contexts.
    by_class = {}
    for c in ctxs:
        for k in c.components:
            by_class.setdefault(k.cls, []).append((c, k))
    for cls, places in by_class.items():
        if len(places) < 2:
            continue
        first = places[0][1]
        for c, k in places[1:]:
            if [(f.name, f.type) for f in k.fields] != [(f.name, f.type) for f in first.fields]:
                raise GenError("%s: shared component %s has other fields than in %s" % (c.path, cls, places[0][0].path))
            if k.hand != first.hand or k.base != first.base:
                raise GenError("%s: shared component %s differs from %s in hand/base" % (c.path, cls, places[0][0].path))
        for c, k in places:
            k.shared = True
        with_acc = [(c, k) for c, k in places if not k.no_accessors]
        if len(with_acc) >= 2:
            for c, k in with_acc:
                k.interface = True
        with_events = [(c, k) for c, k in places if k.events]
        if len(with_events) >= 2:
            for c, k in with_events:
                for e in k.events:
                    e.prefix = c.name
    for c in ctxs:
        listeners = []
        for k in list(c.components):
            for e in k.events:
                lc = Component()
                lc.cls = e.listener_name + "Component"
                lc.name = e.listener_name
                lc.fields = [Field("value", "std::vector<%s*>" % e.interface)]
                lc.listener_of = e
                lc.after = e.after
                listeners.append(lc)
        existing = {k.cls for k in c.components}
        for lc in listeners:
            if lc.cls in existing:
                raise GenError("%s: listener component %s is also declared" % (c.path, lc.cls))
        if c.order == "sorted":
            allc = c.components + listeners
            allc.sort(key=lambda k: k.sort_text())
            c.components = allc
        else:
            ordered = list(c.components)
            for lc in listeners:
                if lc.after:
                    pos = [i for i, k in enumerate(ordered) if k.cls == lc.after or k.name == lc.after]
                    if not pos:
                        raise GenError("%s: %s: \"after\" names unknown class %s" % (c.path, lc.cls, lc.after))
                    ordered.insert(pos[0] + 1, lc)
                else:
                    ordered.append(lc)
            c.components = ordered
        # The feature lists must name exactly the systems the declarations make.
        made = [e.system for k in c.components for e in k.events]
        if sorted(made) != sorted(c.event_systems):
            raise GenError("%s: \"eventSystems\" must list every event system once: expected %s, got %s"
                           % (c.path, sorted(made), sorted(c.event_systems)))
        made = [cleanup_system_name(c, k) for k in c.components if k.cleanup]
        if sorted(made) != sorted(c.cleanup_systems):
            raise GenError("%s: \"cleanupSystems\" must list every cleanup system once: expected %s, got %s"
                           % (c.path, sorted(made), sorted(c.cleanup_systems)))
    ctxs.sort(key=lambda c: c.name.lower())
    return ctxs


def cleanup_system_name(c, k):
    return ("Destroy" if k.cleanup == "destroy" else "Remove") + k.name + c.name + "System"


def comp_of(c, name):
    for k in c.components:
        if k.name == name:
            return k
    raise KeyError(name)


def all_indices(ctxs):
    rows = []
    for c in ctxs:
        for k in c.components:
            for ir in k.index:
                fld = next(f for f in k.fields if f.name == ir["field"])
                fpos = [f.name for f in k.fields].index(fld.name)
                if "name" in ir:
                    iname = ir["name"]
                elif len(k.index) > 1:
                    iname = k.name + upper_first(fld.name)
                else:
                    iname = k.name
                rows.append({"ctx": c, "comp": k, "field": fld, "fpos": fpos, "name": iname,
                             "kind": ir.get("kind", "primary")})
    rows.sort(key=lambda r: (r["comp"].name.lower(), r["fpos"]))
    seen = set()
    for r in rows:
        if r["name"] in seen:
            raise GenError("entity index %s is declared twice" % r["name"])
        seen.add(r["name"])
    return rows


# ----------------------------------------------------------------------------------------------
# Emission helpers


class Out:
    def __init__(self):
        self.lines = []

    def __call__(self, line=""):
        self.lines.append(line)

    def text(self):
        return "\n".join(self.lines).rstrip("\n") + "\n"


HEADER = "// Generated by foundation/ecs/gen/ecsgen.py from %s. Do not edit."


def header_comment(src):
    return HEADER % src


def ns_open(o, ns):
    o("namespace %s {" % ns)
    o()


def ns_close(o, ns):
    o()
    o("}  // namespace %s" % ns)


class Gen:
    def __init__(self, ctxs, root, ns):
        self.ctxs = ctxs
        self.root = root
        self.ns = ns
        self.indices = all_indices(ctxs)

    def inc(self, c, cls):
        return '#include "%s/%s/%s.h"' % (self.root, c.folder, cls)

    def root_inc(self, name):
        return '#include "%s/root/%s.h"' % (self.root, name)

    def src(self, c):
        return os.path.relpath(c.path).replace(os.sep, "/") if not os.path.isabs(c.path) else os.path.basename(c.path)

    def q(self, cls):
        return "%s::%s" % (self.ns, cls)

    def lookup(self, c, k):
        return "%sComponentsLookup::%s" % (c.name, k.name)

    # -- shared components -----------------------------------------------------------------

    def shared(self):
        o = Out()
        o("#pragma once")
        o("// Generated by foundation/ecs/gen/ecsgen.py. Do not edit.")
        o("// Components that stand in several contexts: their structs (once) and I<X>Entity interfaces.")
        o("#include <string>")
        o("#include <vector>")
        o()
        o('#include "foundation/ecs/types.h"')
        includes = []
        for c in self.ctxs:
            if any(k.shared for k in c.components):
                for i in c.includes:
                    if i not in includes:
                        includes.append(i)
        for i in includes:
            o('#include "%s"' % i)
        o()
        ns_open(o, self.ns)
        done = set()
        for c in self.ctxs:
            for k in c.components:
                if k.shared and not k.hand and k.cls not in done:
                    done.add(k.cls)
                    self.struct(o, k)
        done = set()
        for c in self.ctxs:
            for k in c.components:
                if k.interface and k.cls not in done:
                    done.add(k.cls)
                    o("/// Accessors of %s on an entity of any context that has it." % k.name)
                    o("class I%sEntity {" % k.name)
                    o("public:")
                    o("    virtual ~I%sEntity() = default;" % k.name)
                    for line in self.accessor_decls(k, virtual=True):
                        o("    " + line)
                    o("};")
                    o()
        ns_close(o, self.ns)
        return o.text()

    def struct(self, o, k):
        base = k.base or "qb::ecs::IComponent"
        if k.is_flag or k.base:
            o("struct %s : %s {};" % (k.cls, base))
        else:
            o("struct %s : %s {" % (k.cls, base))
            for f in k.fields:
                init = "{%s}" % f.default if f.default is not None else "{}"
                o("    %s %s%s;" % (f.type, f.name, init))
            o("};")
        o()

    def accessor_decls(self, k, virtual=False, override=False):
        v = "virtual " if virtual else ""
        end = " = 0;" if virtual else (" override;" if override else ";")
        params = ", ".join("%s %s" % (param_type(f.type), f.param()) for f in k.acc_fields)
        if k.is_flag:
            return ["%sbool %s() const%s" % (v, k.flag_acc, end),
                    "%svoid %s(bool value)%s" % (v, k.flag_acc, end)]
        return ["%s%s& %s() const%s" % (v, k.cls, k.acc, end),
                "%sbool has%s() const%s" % (v, k.name, end),
                "%svoid Add%s(%s)%s" % (v, k.name, params, end),
                "%svoid Replace%s(%s)%s" % (v, k.name, params, end),
                "%svoid Remove%s()%s" % (v, k.name, end)]

    # -- per context -----------------------------------------------------------------------

    def components_h(self, c):
        o = Out()
        o("#pragma once")
        o(header_comment(self.src(c)))
        o("#include <string>")
        o("#include <vector>")
        o()
        o('#include "foundation/ecs/types.h"')
        for i in c.includes:
            o('#include "%s"' % i)
        o(self.root_inc("SharedComponents"))
        o()
        ns_open(o, self.ns)
        o("class %sEntity;" % c.name)
        listeners = [k for k in c.components if k.listener_of]
        for k in listeners:
            o("class %s;" % k.listener_of.interface)
        o()
        for k in c.components:
            if not k.hand and not k.shared:
                self.struct(o, k)
        for k in listeners:
            e = k.listener_of
            params = ["%sEntity* entity" % c.name]
            if e.passes_fields():
                params += ["%s %s" % (param_type(f.type), f.name) for f in e.comp.acc_fields]
            o("/// Listener of the %s event (%s, %s)." % (e.event_name, e.target, e.type))
            o("class %s {" % e.interface)
            o("public:")
            o("    virtual ~%s() = default;" % e.interface)
            o("    virtual void %s(%s) = 0;" % (e.method, ", ".join(params)))
            o("};")
            o()
        ns_close(o, self.ns)
        return o.text()

    def lookup_h(self, c):
        o = Out()
        o("#pragma once")
        o(header_comment(self.src(c)))
        o("#include <string>")
        o("#include <vector>")
        o()
        o('#include "foundation/ecs/types.h"')
        o()
        ns_open(o, self.ns)
        o("/// Component indices of the %s context." % c.name)
        o("struct %sComponentsLookup {" % c.name)
        for i, k in enumerate(c.components):
            o("    static constexpr int %s = %d;" % (k.name, i))
        o()
        o("    static constexpr int TotalComponents = %d;" % len(c.components))
        o()
        o("    /// Component names in index order.")
        o("    static const std::vector<std::string>& componentNames();")
        o("    /// Component classes in index order (registered with the type registry on first use).")
        o("    static const std::vector<qb::ecs::Type>& componentTypes();")
        o("    /// Whether each component is declared unique, in index order.")
        o("    static const std::vector<bool>& componentUnique();")
        o("};")
        ns_close(o, self.ns)
        return o.text()

    def lookup_cpp(self, c):
        o = Out()
        o(header_comment(self.src(c)))
        o(self.inc(c, c.name + "ComponentsLookup"))
        o()
        o(self.inc(c, c.name + "Components"))
        o()
        ns_open(o, self.ns)
        o("const std::vector<std::string>& %sComponentsLookup::componentNames() {" % c.name)
        o("    static const std::vector<std::string> names = {")
        for k in c.components:
            o('        "%s",' % k.name)
        o("    };")
        o("    return names;")
        o("}")
        o()
        o("const std::vector<bool>& %sComponentsLookup::componentUnique() {" % c.name)
        o("    static const std::vector<bool> unique = {")
        for k in c.components:
            o("        %s,  // %s" % ("true" if k.unique else "false", k.name))
        o("    };")
        o("    return unique;")
        o("}")
        o()
        o("const std::vector<qb::ecs::Type>& %sComponentsLookup::componentTypes() {" % c.name)
        o("    static const std::vector<qb::ecs::Type> types = [] {")
        o("        std::vector<qb::ecs::Type> t;")
        for k in c.components:
            o("        {")
            o('            qb::ecs::TypeInfo& info = qb::ecs::RegisterComponent<%s>("%s");' % (self.q(k.cls), k.cls))
            o('            info.SetFullName("%s");' % self.q(k.cls))
            if k.base:
                o('            info.SetBase(&qb::ecs::RegisterComponent<%s>("%s"));' % (self.q(k.base), k.base))
            saved = (c.saved if k.saved is None else k.saved) and not k.listener_of
            if saved:
                o("            info.SetSerializable(true);")
                stored = [f for f in k.fields if f.saved]
                if stored:
                    o("            info.SetFields({")
                    for f in stored:
                        o('                qb::ecs::MakeField<%s, &%s::%s>("%s", "%s"),'
                          % (self.q(k.cls), self.q(k.cls), f.name, f.name, f.type.replace('"', '\\"')))
                    o("            });")
            o("            t.push_back(&info);")
            o("        }")
        o("        return t;")
        o("    }();")
        o("    return types;")
        o("}")
        ns_close(o, self.ns)
        return o.text()

    def entity_h(self, c):
        o = Out()
        o("#pragma once")
        o(header_comment(self.src(c)))
        o("#include <vector>")
        o()
        o('#include "foundation/ecs/entity.h"')
        o(self.inc(c, c.name + "Components"))
        o(self.inc(c, c.name + "ComponentsLookup"))
        o()
        ns_open(o, self.ns)
        bases = ["public qb::ecs::Entity"] + ["public I%sEntity" % k.name for k in c.components if k.interface]
        o("/// An entity of the %s context." % c.name)
        o("class %sEntity : %s {" % (c.name, ", ".join(bases)))
        o("public:")
        flags = [k for k in c.components if k.is_flag and not k.no_accessors]
        for k in flags:
            o("    /// Shared instance of %s, added when the pool has none." % k.name)
            o("    static %s %sComponent;" % (k.cls, k.acc))
        if flags:
            o()
        for k in c.components:
            if k.no_accessors:
                continue
            o("    // %s" % k.name)
            for line in self.accessor_decls(k, override=k.interface):
                o("    " + line)
            if k.listener_of:
                e = k.listener_of
                o("    /// Appends `value` (duplicates kept) to the list, keeping the list object; raises a replace.")
                o("    void Add%s(%s* value);" % (k.name, e.interface))
                o("    /// Removes the first `value`; removes the component when the list is then empty and")
                o("    /// `removeComponentWhenEmpty`, else replaces it with the same list.")
                o("    void Remove%s(%s* value, bool removeComponentWhenEmpty = true);" % (k.name, e.interface))
        o("};")
        ns_close(o, self.ns)
        return o.text()

    def entity_cpp(self, c):
        o = Out()
        o(header_comment(self.src(c)))
        o(self.inc(c, c.name + "Entity"))
        o()
        o("#include <algorithm>")
        o()
        ns_open(o, self.ns)
        E = c.name + "Entity"
        for k in c.components:
            if k.is_flag and not k.no_accessors:
                o("%s %s::%sComponent;" % (k.cls, E, k.acc))
        o()
        for k in c.components:
            if k.no_accessors:
                continue
            L = self.lookup(c, k)
            if k.is_flag:
                o("bool %s::%s() const { return HasComponent(%s); }" % (E, k.flag_acc, L))
                o()
                o("void %s::%s(bool value) {" % (E, k.flag_acc))
                o("    if (value == %s()) return;" % k.flag_acc)
                o("    if (value) {")
                o("        qb::ecs::IComponent* component = GetComponentPool(%s).Pop();" % L)
                o("        AddComponent(%s, component != nullptr ? component : &%sComponent);" % (L, k.acc))
                o("    } else {")
                o("        RemoveComponent(%s);" % L)
                o("    }")
                o("}")
                o()
                continue
            params = ", ".join("%s %s" % (param_type(f.type), f.param()) for f in k.acc_fields)
            o("%s& %s::%s() const { return static_cast<%s&>(*GetComponent(%s)); }" % (k.cls, E, k.acc, k.cls, L))
            o()
            o("bool %s::has%s() const { return HasComponent(%s); }" % (E, k.name, L))
            o()
            for verb in ("Add", "Replace"):
                o("void %s::%s%s(%s) {" % (E, verb, k.name, params))
                o("    auto* component = CreateComponent<%s>(%s);" % (k.cls, L))
                for f in k.acc_fields:
                    o("    component->%s = %s;" % (f.name, f.param()))
                o("    try {")
                o("        %sComponent(%s, component);" % (verb, L))
                o("    } catch (...) {")
                o("        GetComponentPool(%s).Push(component);" % L)
                o("        throw;")
                o("    }")
                o("}")
                o()
            o("void %s::Remove%s() { RemoveComponent(%s); }" % (E, k.name, L))
            o()
            if k.listener_of:
                e = k.listener_of
                o("void %s::Add%s(%s* value) {" % (E, k.name, e.interface))
                o("    if (auto* current = static_cast<%s*>(FindComponent(%s))) {" % (k.cls, L))
                o("        current->value.push_back(value);")
                o("        ReplaceComponent(%s, current);" % L)
                o("        return;")
                o("    }")
                o("    auto* component = CreateComponent<%s>(%s);" % (k.cls, L))
                o("    component->value.clear();")
                o("    component->value.push_back(value);")
                o("    try {")
                o("        AddComponent(%s, component);" % L)
                o("    } catch (...) {")
                o("        GetComponentPool(%s).Push(component);" % L)
                o("        throw;")
                o("    }")
                o("}")
                o()
                o("void %s::Remove%s(%s* value, bool removeComponentWhenEmpty) {" % (E, k.name, e.interface))
                o("    %s& current = %s();" % (k.cls, k.acc))
                o("    auto found = std::find(current.value.begin(), current.value.end(), value);")
                o("    if (found != current.value.end()) current.value.erase(found);")
                o("    if (removeComponentWhenEmpty && current.value.empty()) {")
                o("        RemoveComponent(%s);" % L)
                o("    } else {")
                o("        ReplaceComponent(%s, &current);" % L)
                o("    }")
                o("}")
                o()
        ns_close(o, self.ns)
        return o.text()

    def matcher_h(self, c):
        o = Out()
        o("#pragma once")
        o(header_comment(self.src(c)))
        o("#include <initializer_list>")
        o("#include <memory>")
        o()
        o('#include "foundation/ecs/matcher.h"')
        o()
        ns_open(o, self.ns)
        o("/// Matchers of the %s context; single-component ones are built on first use and cached." % c.name)
        o("class %sMatcher {" % c.name)
        o("public:")
        for k in c.components:
            o("    static const qb::ecs::Matcher& %s();" % k.name)
        o()
        o("    static qb::ecs::Matcher AllOf(std::initializer_list<int> indices);")
        o("    static qb::ecs::Matcher AllOf(std::initializer_list<qb::ecs::Matcher> matchers);")
        o("    static qb::ecs::Matcher AnyOf(std::initializer_list<int> indices);")
        o("    static qb::ecs::Matcher AnyOf(std::initializer_list<qb::ecs::Matcher> matchers);")
        o()
        o("private:")
        for k in c.components:
            o("    static std::unique_ptr<const qb::ecs::Matcher> _matcher%s;" % k.name)
        o("};")
        ns_close(o, self.ns)
        return o.text()

    def matcher_cpp(self, c):
        o = Out()
        M = c.name + "Matcher"
        names = "&%sComponentsLookup::componentNames()" % c.name
        o(header_comment(self.src(c)))
        o(self.inc(c, M))
        o()
        o(self.inc(c, c.name + "ComponentsLookup"))
        o()
        ns_open(o, self.ns)
        for k in c.components:
            o("std::unique_ptr<const qb::ecs::Matcher> %s::_matcher%s;" % (M, k.name))
        o()
        for k in c.components:
            o("const qb::ecs::Matcher& %s::%s() {" % (M, k.name))
            o("    if (!_matcher%s) {" % k.name)
            o("        _matcher%s = std::make_unique<const qb::ecs::Matcher>(" % k.name)
            o("            qb::ecs::Matcher::AllOf({%s}).WithNames(%s));" % (self.lookup(c, k), names))
            o("    }")
            o("    return *_matcher%s;" % k.name)
            o("}")
            o()
        for verb in ("AllOf", "AnyOf"):
            o("qb::ecs::Matcher %s::%s(std::initializer_list<int> indices) {" % (M, verb))
            o("    return qb::ecs::Matcher::%s(indices).WithNames(%s);" % (verb, names))
            o("}")
            o()
            o("qb::ecs::Matcher %s::%s(std::initializer_list<qb::ecs::Matcher> matchers) {" % (M, verb))
            o("    return qb::ecs::Matcher::%s(matchers).WithNames(%s);" % (verb, names))
            o("}")
            o()
        ns_close(o, self.ns)
        return o.text()

    def context_indices(self, c):
        return [r for r in self.indices if r["ctx"] is c]

    def key_type(self, r):
        return r["field"].type.strip()

    def index_lookup_decl(self, r, free):
        c = r["ctx"]
        E = c.name + "Entity"
        key = "%s %s" % (param_type(self.key_type(r)), r["field"].name)
        ctxp = "%sContext& context, " % c.name if free else ""
        if r["kind"] == "primary":
            return "%s* GetEntityWith%s(%s%s)" % (E, r["name"], ctxp, key)
        return "std::vector<%s*> GetEntitiesWith%s(%s%s)" % (E, r["name"], ctxp, key)

    def index_type(self, r):
        c = r["ctx"]
        kind = "PrimaryEntityIndex" if r["kind"] == "primary" else "EntityIndex"
        return "qb::ecs::%s<%sEntity, %s>" % (kind, c.name, self.key_type(r))

    def context_h(self, c):
        o = Out()
        o("#pragma once")
        o(header_comment(self.src(c)))
        o("#include <vector>")
        o()
        o('#include "foundation/ecs/context.h"')
        o('#include "foundation/ecs/contexts.h"')
        o(self.inc(c, c.name + "Entity"))
        o()
        ns_open(o, self.ns)
        C = c.name + "Context"
        E = c.name + "Entity"
        o("/// The %s context." % c.name)
        o("class %s : public qb::ecs::Context<%s> {" % (C, E))
        o("public:")
        o("    %s();" % C)
        uniques = [k for k in c.components if k.unique and not k.no_accessors]
        for k in uniques:
            o()
            o("    // unique %s" % k.name)
            o("    %s* %sEntity();" % (E, k.acc))
            if k.is_flag:
                o("    bool %s();" % k.flag_acc)
                o("    void %s(bool value);" % k.flag_acc)
            else:
                params = ", ".join("%s %s" % (param_type(f.type), f.param()) for f in k.acc_fields)
                o("    %s& %s();" % (k.cls, k.acc))
                o("    bool has%s();" % k.name)
                o("    %s* Set%s(%s);" % (E, k.name, params))
                o("    void Replace%s(%s);" % (k.name, params))
                o("    void Remove%s();" % k.name)
        rows = self.context_indices(c)
        if rows:
            o()
            o("    // entity index lookups")
            for r in rows:
                o("    %s;" % self.index_lookup_decl(r, free=False))
        if uniques:
            o()
            o("private:")
            for k in uniques:
                o("    qb::ecs::Group<%s>* _%sGroup = nullptr;" % (E, k.acc))
        o("};")
        o()
        o("/// Marks component classes of the %s context." % c.name)
        o("class %sAttribute : public qb::ecs::ContextAttribute {" % c.name)
        o("public:")
        o('    %sAttribute() : qb::ecs::ContextAttribute("%s") {}' % (c.name, c.name))
        o("};")
        ns_close(o, self.ns)
        return o.text()

    def context_cpp(self, c):
        o = Out()
        C = c.name + "Context"
        E = c.name + "Entity"
        o(header_comment(self.src(c)))
        o(self.inc(c, C))
        o()
        o('#include "foundation/ecs/entity_index.h"')
        o('#include "foundation/ecs/errors.h"')
        o(self.inc(c, c.name + "Matcher"))
        o()
        ns_open(o, self.ns)
        o("%s::%s()" % (C, C))
        o("    : qb::ecs::Context<%s>(%sComponentsLookup::TotalComponents, 0," % (E, c.name))
        o('                           qb::ecs::ContextInfo{"%s", %sComponentsLookup::componentNames(),' % (c.name, c.name))
        o("                                                %sComponentsLookup::componentTypes()}) {}" % c.name)
        for k in c.components:
            if not k.unique or k.no_accessors:
                continue
            o()
            o("%s* %s::%sEntity() {" % (E, C, k.acc))
            o("    if (_%sGroup == nullptr) _%sGroup = &GetGroup(%sMatcher::%s());" % (k.acc, k.acc, c.name, k.name))
            o("    return _%sGroup->GetSingleEntity();" % k.acc)
            o("}")
            o()
            if k.is_flag:
                o("bool %s::%s() { return %sEntity() != nullptr; }" % (C, k.flag_acc, k.acc))
                o()
                o("void %s::%s(bool value) {" % (C, k.flag_acc))
                o("    %s* entity = %sEntity();" % (E, k.acc))
                o("    if (value == (entity != nullptr)) return;")
                o("    if (value) {")
                o("        CreateEntity()->%s(true);" % k.flag_acc)
                o("    } else {")
                o("        entity->Destroy();")
                o("    }")
                o("}")
                continue
            params = ", ".join("%s %s" % (param_type(f.type), f.param()) for f in k.acc_fields)
            args = ", ".join(f.param() for f in k.acc_fields)
            missing = ('throw qb::ecs::EntitasException("Cannot %s %s: " + ToString() + " has no entity with %s!", '
                       '"You should check if the context has a %sEntity first (has%s).");')
            o("%s& %s::%s() {" % (k.cls, C, k.acc))
            o("    %s* entity = %sEntity();" % (E, k.acc))
            o("    if (entity == nullptr) {")
            o("        " + missing % ("get", k.name, k.cls, k.acc, k.name))
            o("    }")
            o("    return entity->%s();" % k.acc)
            o("}")
            o()
            o("bool %s::has%s() { return %sEntity() != nullptr; }" % (C, k.name, k.acc))
            o()
            o("%s* %s::Set%s(%s) {" % (E, C, k.name, params))
            o("    if (has%s()) {" % k.name)
            o('        throw qb::ecs::EntitasException("Could not set %s!\\n" + ToString() + " already has an entity with %s!",'
              % (k.name, k.cls))
            o('                                        "You should check if the context already has a %sEntity before '
              'setting it or use context.Replace%s().");' % (k.acc, k.name))
            o("    }")
            o("    %s* entity = CreateEntity();" % E)
            o("    entity->Add%s(%s);" % (k.name, args))
            o("    return entity;")
            o("}")
            o()
            o("void %s::Replace%s(%s) {" % (C, k.name, params))
            o("    %s* entity = %sEntity();" % (E, k.acc))
            o("    if (entity == nullptr) {")
            o("        Set%s(%s);" % (k.name, args))
            o("    } else {")
            o("        entity->Replace%s(%s);" % (k.name, args))
            o("    }")
            o("}")
            o()
            o("void %s::Remove%s() {" % (C, k.name))
            o("    %s* entity = %sEntity();" % (E, k.acc))
            o("    if (entity == nullptr) {")
            o("        " + missing % ("remove", k.name, k.cls, k.acc, k.name))
            o("    }")
            o("    entity->Destroy();")
            o("}")
        for r in self.context_indices(c):
            o()
            o("%s {" % self.index_lookup_decl(r, free=False).replace("GetEntit", "%s::GetEntit" % C, 1))
            call = "GetEntity" if r["kind"] == "primary" else "GetEntities"
            o('    return static_cast<%s&>(GetEntityIndex("%s")).%s(%s);' % (self.index_type(r), r["name"], call, r["field"].name))
            o("}")
        ns_close(o, self.ns)
        return o.text()

    def event_systems_h(self, c):
        o = Out()
        o("#pragma once")
        o(header_comment(self.src(c)))
        o("#include <memory>")
        o("#include <vector>")
        o()
        o('#include "core/systems/feature.h"')
        o('#include "foundation/ecs/reactive_system.h"')
        o(self.inc(c, c.name + "Entity"))
        o()
        ns_open(o, self.ns)
        o("class Contexts;")
        o()
        E = c.name + "Entity"
        for e in self.events(c):
            o("/// Delivers %s (%s, %s) to the listeners of %s." % (e.event_name, e.target, e.type, e.listener_name))
            o("class %s final : public qb::ecs::ReactiveSystem<%s> {" % (e.system, E))
            o("public:")
            o("    explicit %s(Contexts& contexts);" % e.system)
            o("    using qb::ecs::ReactiveSystem<%s>::Execute;" % E)
            o()
            o("protected:")
            o("    std::unique_ptr<qb::ecs::Collector<%s>> GetTrigger(qb::ecs::Context<%s>& context) override;" % (E, E))
            o("    bool Filter(%s* entity) override;" % E)
            o("    void Execute(std::vector<%s*>& entities) override;" % E)
            o()
            o("private:")
            o("    std::vector<%s*> _listenerBuffer;" % e.interface)
            if e.target == "any":
                o("    qb::ecs::Group<%s>* _listeners;" % E)
                o("    std::vector<%s*> _entityBuffer;" % E)
            o("};")
            o()
        o("/// The event systems of the %s context, in their fixed order." % c.name)
        o("class %sEventSystems : public qb::Feature {" % c.name)
        o("public:")
        o("    explicit %sEventSystems(Contexts& contexts);" % c.name)
        o("};")
        ns_close(o, self.ns)
        return o.text()

    def events(self, c):
        by_system = {}
        for k in c.components:
            for e in k.events:
                by_system[e.system] = e
        return [by_system[s] for s in c.event_systems]

    def event_systems_cpp(self, c):
        o = Out()
        E = c.name + "Entity"
        M = c.name + "Matcher"
        o(header_comment(self.src(c)))
        o(self.inc(c, c.name + "EventSystems"))
        o()
        events = self.events(c)
        o(self.inc(c, M))
        o(self.root_inc("Contexts"))
        o()
        ns_open(o, self.ns)
        for e in events:
            k = e.comp
            lc = comp_of(c, e.listener_name)
            S = e.system
            o("%s::%s(Contexts& contexts) : qb::ecs::ReactiveSystem<%s>(contexts.%s()) {" % (S, S, E, c.acc))
            if e.target == "any":
                o("    _listeners = &contexts.%s().GetGroup(%s::%s());" % (c.acc, M, lc.name))
            o("    Activate();")
            o("}")
            o()
            o("std::unique_ptr<qb::ecs::Collector<%s>> %s::GetTrigger(qb::ecs::Context<%s>& context) {" % (E, S, E))
            o("    return context.CreateCollector({%s::%s().%s()});" % (M, k.name, "Added" if e.type == "added" else "Removed"))
            o("}")
            o()
            present = "entity->%s()" % (k.flag_acc if k.is_flag else "has" + k.name)
            cond = present if e.type == "added" else "!" + present
            if e.target == "self":
                cond += " && entity->has%s()" % lc.name
            o("bool %s::Filter(%s* entity) { return %s; }" % (S, E, cond))
            o()
            o("void %s::Execute(std::vector<%s*>& entities) {" % (S, E))
            o("    for (%s* e : entities) {" % E)
            args = "e"
            if e.passes_fields():
                o("        if (!e->has%s()) continue;  // removed again by an earlier listener of this run" % k.name)
                o("        %s& component = e->%s();" % (k.cls, k.acc))
                args += "".join(", component.%s" % f.name for f in k.acc_fields)
            # A listener that throws ends the delivery: the error leaves the system list to the
            # group's boundary, which logs it; the reactive base still releases the entities.
            call = ["listener->%s(%s);" % (e.method, args)]
            if e.target == "self":
                o("        const auto& listeners = e->%s().value;" % lc.acc)
                o("        _listenerBuffer.assign(listeners.begin(), listeners.end());")
                o("        for (%s* listener : _listenerBuffer) {" % e.interface)
                for line in call:
                    o("            " + line)
                o("        }")
            else:
                o("        _listeners->GetEntities(_entityBuffer);")
                o("        for (%s* listenerEntity : _entityBuffer) {" % E)
                o("            if (!listenerEntity->has%s()) continue;  // unsubscribed during this delivery" % lc.name)
                o("            const auto& listeners = listenerEntity->%s().value;" % lc.acc)
                o("            _listenerBuffer.assign(listeners.begin(), listeners.end());")
                o("            for (%s* listener : _listenerBuffer) {" % e.interface)
                for line in call:
                    o("                " + line)
                o("            }")
                o("        }")
            o("    }")
            o("}")
            o()
        o("%sEventSystems::%sEventSystems(Contexts& contexts) {" % (c.name, c.name))
        if not events:
            o("    (void)contexts;")
        for e in events:
            o("    Add(std::make_unique<%s>(contexts));" % e.system)
        o("}")
        ns_close(o, self.ns)
        return o.text()

    def cleanup_list(self, c):
        by_name = {cleanup_system_name(c, k): k for k in c.components if k.cleanup}
        return [(n, by_name[n]) for n in c.cleanup_systems]

    def cleanup_h(self, c):
        o = Out()
        o("#pragma once")
        o(header_comment(self.src(c)))
        o("#include <vector>")
        o()
        o('#include "core/systems/feature.h"')
        o('#include "foundation/ecs/group.h"')
        o('#include "foundation/ecs/systems.h"')
        o(self.inc(c, c.name + "Entity"))
        o()
        ns_open(o, self.ns)
        o("class Contexts;")
        o()
        E = c.name + "Entity"
        for name, k in self.cleanup_list(c):
            what = "Destroys every entity with" if k.cleanup == "destroy" else "Removes"
            o("/// %s %s at cleanup." % (what, k.name))
            o("class %s final : public qb::ecs::ICleanupSystem {" % name)
            o("public:")
            o("    explicit %s(Contexts& contexts);" % name)
            o("    void Cleanup() override;")
            o()
            o("private:")
            o("    qb::ecs::Group<%s>* _group;" % E)
            o("    std::vector<%s*> _buffer;" % E)
            o("};")
            o()
        o("/// The cleanup systems of the %s context, in their fixed order." % c.name)
        o("class %sCleanupSystems : public qb::Feature {" % c.name)
        o("public:")
        o("    explicit %sCleanupSystems(Contexts& contexts);" % c.name)
        o("};")
        ns_close(o, self.ns)
        return o.text()

    def cleanup_cpp(self, c):
        o = Out()
        E = c.name + "Entity"
        o(header_comment(self.src(c)))
        o(self.inc(c, c.name + "CleanupSystems"))
        o()
        o(self.inc(c, c.name + "Matcher"))
        o(self.root_inc("Contexts"))
        o()
        ns_open(o, self.ns)
        items = self.cleanup_list(c)
        for name, k in items:
            o("%s::%s(Contexts& contexts) : _group(&contexts.%s().GetGroup(%sMatcher::%s())) {}"
              % (name, name, c.acc, c.name, k.name))
            o()
            o("void %s::Cleanup() {" % name)
            o("    _group->GetEntities(_buffer);")
            o("    for (%s* e : _buffer) {" % E)
            if k.cleanup == "destroy":
                o("        if (e->isEnabled()) e->Destroy();")
            elif k.is_flag:
                o("        e->%s(false);" % k.flag_acc)
            else:
                o("        if (e->has%s()) e->Remove%s();" % (k.name, k.name))
            o("    }")
            o("}")
            o()
        o("%sCleanupSystems::%sCleanupSystems(Contexts& contexts) {" % (c.name, c.name))
        if not items:
            o("    (void)contexts;")
        for name, _ in items:
            o("    Add(std::make_unique<%s>(contexts));" % name)
        o("}")
        ns_close(o, self.ns)
        return o.text()

    # -- root ------------------------------------------------------------------------------

    def contexts_h(self):
        o = Out()
        o("#pragma once")
        o("// Generated by foundation/ecs/gen/ecsgen.py. Do not edit.")
        o("#include <memory>")
        o("#include <vector>")
        o()
        o('#include "foundation/ecs/contexts.h"')
        for c in self.ctxs:
            o(self.inc(c, c.name + "Context"))
        o()
        ns_open(o, self.ns)
        o("/// The root of the data model: owns the contexts and builds their entity indices.")
        o("class Contexts final : public qb::ecs::IContexts {")
        o("public:")
        o("    /// The shared root, made on first read.")
        o("    static Contexts& sharedInstance();")
        o("    /// Replaces the shared root.")
        o("    static void sharedInstance(std::unique_ptr<Contexts> instance);")
        o()
        o("    /// Makes the contexts in their fixed order, then runs InitializeEntityIndices.")
        o("    Contexts();")
        o("    ~Contexts() override;")
        o("    Contexts(const Contexts&) = delete;")
        o("    Contexts& operator=(const Contexts&) = delete;")
        o()
        for c in self.ctxs:
            o("    %sContext& %s() { return *_%s; }" % (c.name, c.acc, c.acc))
        o()
        o("    /// The contexts: %s." % ", ".join(c.acc for c in self.ctxs) if self.ctxs else "    /// The contexts (none declared).")
        o("    std::vector<qb::ecs::IContext*> allContexts() override;")
        o("    /// Resets every context, in allContexts order.")
        o("    void Reset();")
        o("    /// Builds and registers the entity indices (run once by the constructor).")
        o("    void InitializeEntityIndices();")
        if self.indices:
            o()
            o("    // Entity index names.")
            for r in self.indices:
                o('    static constexpr const char* %s = "%s";' % (r["name"], r["name"]))
        if self.ctxs:
            o()
            o("private:")
            for c in self.ctxs:
                o("    std::unique_ptr<%sContext> _%s;" % (c.name, c.acc))
        o("};")
        ns_close(o, self.ns)
        return o.text()

    def contexts_cpp(self):
        o = Out()
        o("// Generated by foundation/ecs/gen/ecsgen.py. Do not edit.")
        o(self.root_inc("Contexts"))
        o()
        if self.indices:
            o('#include "foundation/ecs/entity_index.h"')
        for c in self.ctxs:
            if self.context_indices(c):
                o(self.inc(c, c.name + "Matcher"))
        o()
        ns_open(o, self.ns)
        o("namespace {")
        o("std::unique_ptr<Contexts>& shared() {")
        o("    static std::unique_ptr<Contexts> instance;")
        o("    return instance;")
        o("}")
        o("}  // namespace")
        o()
        o("Contexts& Contexts::sharedInstance() {")
        o("    if (!shared()) shared() = std::make_unique<Contexts>();")
        o("    return *shared();")
        o("}")
        o()
        o("void Contexts::sharedInstance(std::unique_ptr<Contexts> instance) { shared() = std::move(instance); }")
        o()
        o("Contexts::Contexts() {")
        for c in self.ctxs:
            o("    _%s = std::make_unique<%sContext>();" % (c.acc, c.name))
        o("    InitializeEntityIndices();")
        o("}")
        o()
        o("Contexts::~Contexts() = default;")
        o()
        o("std::vector<qb::ecs::IContext*> Contexts::allContexts() {")
        o("    return {%s};" % ", ".join("_%s.get()" % c.acc for c in self.ctxs))
        o("}")
        o()
        o("void Contexts::Reset() {")
        o("    for (qb::ecs::IContext* context : allContexts()) context->Reset();")
        o("}")
        o()
        o("void Contexts::InitializeEntityIndices() {")
        for r in self.indices:
            c = r["ctx"]
            k = r["comp"]
            o("    _%s->AddEntityIndex(std::make_unique<%s>(" % (c.acc, self.index_type(r)))
            o("        %s, _%s->GetGroup(%sMatcher::%s())," % (r["name"], c.acc, c.name, k.name))
            o("        [](%sEntity*, qb::ecs::IComponent* component) { return static_cast<%s*>(component)->%s; }));"
              % (c.name, self.q(k.cls), r["field"].name))
        o("}")
        ns_close(o, self.ns)
        return o.text()

    def extensions_h(self):
        o = Out()
        o("#pragma once")
        o("// Generated by foundation/ecs/gen/ecsgen.py. Do not edit.")
        o("// One lookup per entity index: primary ones give the entity or nullptr, multi ones a copy of the set.")
        o("#include <vector>")
        o()
        o(self.root_inc("Contexts"))
        o()
        ns_open(o, self.ns)
        for r in self.indices:
            o("%s;" % self.index_lookup_decl(r, free=True))
        ns_close(o, self.ns)
        return o.text()

    def extensions_cpp(self):
        o = Out()
        o("// Generated by foundation/ecs/gen/ecsgen.py. Do not edit.")
        o(self.root_inc("ContextsExtensions"))
        o()
        ns_open(o, self.ns)
        for r in self.indices:
            call = "GetEntityWith" if r["kind"] == "primary" else "GetEntitiesWith"
            o("%s {" % self.index_lookup_decl(r, free=True))
            o("    return context.%s%s(%s);" % (call, r["name"], r["field"].name))
            o("}")
            o()
        ns_close(o, self.ns)
        return o.text()

    # -- all files -------------------------------------------------------------------------

    def files(self):
        out = {}
        for c in self.ctxs:
            base = "%s/%s/%s" % (self.root, c.folder, c.name)
            out[base + "Components.h"] = self.components_h(c)
            out[base + "ComponentsLookup.h"] = self.lookup_h(c)
            out[base + "ComponentsLookup.cpp"] = self.lookup_cpp(c)
            out[base + "Entity.h"] = self.entity_h(c)
            out[base + "Entity.cpp"] = self.entity_cpp(c)
            out[base + "Matcher.h"] = self.matcher_h(c)
            out[base + "Matcher.cpp"] = self.matcher_cpp(c)
            out[base + "Context.h"] = self.context_h(c)
            out[base + "Context.cpp"] = self.context_cpp(c)
            out[base + "EventSystems.h"] = self.event_systems_h(c)
            out[base + "EventSystems.cpp"] = self.event_systems_cpp(c)
            out[base + "CleanupSystems.h"] = self.cleanup_h(c)
            out[base + "CleanupSystems.cpp"] = self.cleanup_cpp(c)
        r = "%s/root/" % self.root
        out[r + "SharedComponents.h"] = self.shared()
        out[r + "Contexts.h"] = self.contexts_h()
        out[r + "Contexts.cpp"] = self.contexts_cpp()
        out[r + "ContextsExtensions.h"] = self.extensions_h()
        out[r + "ContextsExtensions.cpp"] = self.extensions_cpp()
        return out


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return False
    except OSError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)
    return True


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", required=True, help="generated root directory")
    ap.add_argument("--include-root", default="model", help="first path part of generated includes")
    ap.add_argument("--namespace", default="qb", help="C++ namespace of the generated code")
    ap.add_argument("--stamp", help="file touched after a successful run")
    ap.add_argument("--base-dir", help="declaration paths in comments are relative to this")
    ap.add_argument("declarations", nargs="*")
    args = ap.parse_args(argv)
    try:
        decls = sorted(args.declarations)
        ctxs = []
        for d in decls:
            c = parse(d)
            if args.base_dir:
                c.path = os.path.relpath(d, args.base_dir)
            ctxs.append(c)
        ctxs = finish(ctxs)
        files = Gen(ctxs, args.include_root, args.namespace).files()
    except GenError as e:
        print("ecsgen: error: %s" % e, file=sys.stderr)
        return 1
    for rel, text in files.items():
        write_if_changed(os.path.join(args.out, rel), text)
    if args.stamp:
        os.makedirs(os.path.dirname(os.path.abspath(args.stamp)), exist_ok=True)
        with open(args.stamp, "w", encoding="utf-8") as f:
            f.write("\n".join(sorted(files)) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
