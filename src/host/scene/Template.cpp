/*
 * Turns JSON templates and scene files into node trees. Load parses and caches a file; Instantiate
 * then builds it from a prepared plan, or straight from the JSON when there is no plan, and
 * BuildScene works from the JSON. In all of them nodes start under an inactive root, components
 * read their fields through FieldReader, and references to other nodes are queued as resolvers.
 * Those run once the whole tree stands, and waking comes last. Prepare and BuildPrepared together
 * must give the same result as Build, so a change to one path needs its match in the other.
 */
#include "host/scene/Template.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "host/core/Log.h"
#include "host/core/Runtime.h"

namespace host {

using nlohmann::json;

namespace {

// Gives -1 for anything that is not a hex digit.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// `out` is written just before the successful return, so a bad text leaves it as it was. Without
// the last pair alpha stays 255: "#FF8000" becomes (1, 0.502, 0, 1).
bool ParseHexColor(const std::string& text, Color& out) {
    if (text.size() != 7 && text.size() != 9)
        return false;
    if (text[0] != '#')
        return false;
    unsigned value[4] = {0, 0, 0, 255};
    for (size_t i = 0; 1 + i * 2 < text.size(); ++i) {
        const int high = HexDigit(text[1 + i * 2]);
        const int low = HexDigit(text[2 + i * 2]);
        if (high < 0 || low < 0)
            return false;
        value[i] = static_cast<unsigned>(high * 16 + low);
    }
    out = {value[0] / 255.0f, value[1] / 255.0f, value[2] / 255.0f, value[3] / 255.0f};
    return true;
}

// `out` needs room for maxCount floats. Entries past the array's length keep what the caller put
// there, which is how a colour gets its default alpha. A failure can come after some were written,
// so callers read into a local array first.
bool ReadFloats(const json& j, float* out, size_t minCount, size_t maxCount) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount)
        return false;
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number())
            return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

}  // namespace

// An empty result means the name is acceptable. The check looks at the text alone and does not
// touch the disk.
std::string ResourceNameProblem(std::string_view name) {
    // File functions that take C strings stop at a NUL, so they would open a different name than
    // the one checked.
    if (name.find('\0') != std::string_view::npos)
        return "the name holds a NUL";
    const std::filesystem::path relative(name);
    // has_root_path also catches Windows names such as "C:x" or "\x", which are not absolute but
    // still replace part of the folder they are joined to.
    if (relative.is_absolute() || relative.has_root_path())
        return "the name must be relative";
    for (const auto& part : relative) {
        // Compared as a whole path part, so "a..b" passes while "a/../b" does not.
        if (part == "..")
            return "the name leaves the resources folder";
    }
    return {};
}

// ---------------------------------------------------------------- paths

struct JsonPath::Part {
    // A path is a chain from the last part up to the first. Paths to siblings share their common
    // beginning, and adding a part costs one small allocation; the text is put together just when
    // Text is called.
    std::shared_ptr<const Part> parent;
    std::string key;  // empty for an index
    size_t index = 0;
};

JsonPath JsonPath::Key(std::string_view key) const {
    return JsonPath(std::make_shared<const Part>(Part{last_, std::string(key), 0}));
}

JsonPath JsonPath::Index(size_t index) const {
    return JsonPath(std::make_shared<const Part>(Part{last_, std::string(), index}));
}

// The chain runs from the end to the start, so it is collected first and then printed backwards,
// giving for example "/nodes/0/components/2". The root path is the empty string.
std::string JsonPath::Text() const {
    std::vector<const Part*> parts;
    for (const Part* p = last_.get(); p; p = p->parent.get())
        parts.push_back(p);
    std::string text;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
        text += "/" + ((*it)->key.empty() ? std::to_string((*it)->index) : (*it)->key);
    return text;
}

// ---------------------------------------------------------------- registry

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& typeName) const {
    // An unregistered name gives null, and the caller reports it with the place in the file.
    auto it = factories_.find(typeName);
    if (it == factories_.end())
        return nullptr;
    return it->second.make();
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> names;
    names.reserve(factories_.size());
    for (const auto& [name, factory] : factories_)
        names.push_back(name);
    return names;  // a map keeps them sorted
}

// ---------------------------------------------------------------- fields

FieldIndex::FieldIndex(const json& fields) {
    if (!fields.is_object())
        return;
    entries.reserve(fields.size());
    // Names and values are views and pointers into `fields`, not copies, so that JSON must outlive
    // the index and stay unchanged.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        entries.emplace_back(std::string_view(it.key()), &it.value());
}

// A plain scan in place of a map lookup; null when the key is absent.
const json* FieldIndex::Find(std::string_view key) const {
    for (const auto& [name, value] : entries) {
        if (name.size() == key.size() && name == key)
            return value;
    }
    return nullptr;
}

FieldReader::FieldReader(TemplateLibrary& library, std::shared_ptr<const std::string> file,
                         JsonPath where, const json& fields, const FieldIndex* index)
    : library_(library),
      file_(std::move(file)),
      where_(std::move(where)),
      fields_(fields),
      index_(index) {}

bool FieldReader::Has(std::string_view key) const {
    return Raw(key) != nullptr;
}

// Finds the value through the index when there is one, else in the JSON itself. An explicit null
// counts as absent, so "speed": null leaves the default in place just like leaving the key out.
const json* FieldReader::Raw(std::string_view key) const {
    if (index_) {
        const json* found = index_->Find(key);
        return found && !found->is_null() ? found : nullptr;
    }
    if (!fields_.is_object())
        return nullptr;
    auto it = fields_.find(key);
    if (it == fields_.end() || it->is_null())
        return nullptr;
    return &*it;
}

JsonPath FieldReader::PathOf(std::string_view key) const {
    return where_.Key(key);
}

// Throws in all cases, so the readers below can go on as if the value had the right type.
void FieldReader::Fail(std::string_view key, const std::string& what) const {
    throw TemplateError(*file_, PathOf(key).Text(), what);
}

// The counterpart for resolvers, which run after the reader that made them is gone: a Place
// carries its own file name and parent path.
void FieldReader::Place::Fail(const std::string& what) const {
    throw TemplateError(*file, parent.Key(key).Text(), what);
}

void FieldReader::AddResolver(Resolver resolver) {
    if (resolvers_.empty())
        resolvers_.reserve(4);  // a component's references are few
    resolvers_.push_back(std::move(resolver));
}

// The pattern for the Read overloads: an absent key leaves `out` alone, so the default set by the
// caller stands, while a value of the wrong type throws with its place in the file.
void FieldReader::Read(std::string_view key, bool& out) const {
    if (const json* j = Raw(key)) {
        if (!j->is_boolean())
            Fail(key, "expected true or false");
        out = j->get<bool>();
    }
}

void FieldReader::Read(std::string_view key, int& out) const {
    if (const json* j = Raw(key)) {
        // Numbers written with a fraction are refused, even 2.0, rather than cut to an integer.
        // The float overload accepts both kinds.
        if (!j->is_number_integer())
            Fail(key, "expected an integer");
        out = j->get<int>();
    }
}

void FieldReader::Read(std::string_view key, float& out) const {
    if (const json* j = Raw(key)) {
        if (!j->is_number())
            Fail(key, "expected a number");
        out = j->get<float>();
    }
}

void FieldReader::Read(std::string_view key, std::string& out) const {
    if (const json* j = Raw(key)) {
        if (!j->is_string())
            Fail(key, "expected a string");
        out = j->get<std::string>();
    }
}

void FieldReader::Read(std::string_view key, Vec2& out) const {
    if (const json* j = Raw(key)) {
        float v[2];
        // Read into a local array so that a list which turns bad halfway does not leave `out` half
        // changed.
        if (!ReadFloats(*j, v, 2, 2))
            Fail(key, "expected [x, y]");
        out = {v[0], v[1]};
    }
}

void FieldReader::Read(std::string_view key, Vec3& out) const {
    if (const json* j = Raw(key)) {
        float v[3];
        if (!ReadFloats(*j, v, 3, 3))
            Fail(key, "expected [x, y, z]");
        out = {v[0], v[1], v[2]};
    }
}

void FieldReader::Read(std::string_view key, Color& out) const {
    if (const json* j = Raw(key)) {
        if (j->is_string()) {
            if (!ParseHexColor(j->get<std::string>(), out))
                Fail(key, "expected #RRGGBB[AA]");
            return;
        }
        // Alpha starts at 1 and is kept when three numbers are written. The numbers are taken as
        // written, on the scale where [1, 0, 0] equals "#FF0000".
        float v[4] = {1, 1, 1, 1};
        if (!ReadFloats(*j, v, 3, 4))
            Fail(key, "expected [r, g, b(, a)] or #RRGGBB[AA]");
        out = {v[0], v[1], v[2], v[3]};
    }
}

void FieldReader::Read(std::string_view key, std::vector<int>& out) const {
    if (const json* j = Raw(key)) {
        if (!j->is_array())
            Fail(key, "expected a list of integers");
        // A written list replaces the default entries instead of adding to them, and an empty list
        // clears them.
        out.clear();
        for (const auto& e : *j) {
            if (!e.is_number_integer())
                Fail(key, "expected a list of integers");
            out.push_back(e.get<int>());
        }
    }
}

void FieldReader::Read(std::string_view key, std::vector<std::string>& out) const {
    if (const json* j = Raw(key)) {
        if (!j->is_array())
            Fail(key, "expected a list of strings");
        out.clear();
        for (const auto& e : *j) {
            if (!e.is_string())
                Fail(key, "expected a list of strings");
            out.push_back(e.get<std::string>());
        }
    }
}

void FieldReader::Read(std::string_view key, TemplateRef& out) const {
    if (const json* j = Raw(key)) {
        // find, not []: [] of a missing key on a const object reads past the
        // map (freed memory); find gives end() for anything but an object.
        const auto it = j->find("template");
        const json* name = it != j->end() ? &*it : nullptr;
        if (!name || !name->is_string())
            Fail(key, "expected {\"template\": name}");
        try {
            // The template is loaded while the field is read, so a bad name shows up here and not
            // at first use. Load parses without building, so templates that name one another in
            // such fields do not recurse.
            out = library_.Load(name->get<std::string>());
        } catch (const TemplateError& e) {
            // Wraps the inner error so that the message starts at the field that named the
            // template and still tells what went wrong inside.
            Fail(key, std::string("cannot load the named template: ") + e.what());
        }
    }
}

namespace {
// {"node": "a/b"} → "a/b"; "" names the template root itself.
bool NodePath(const json& j, std::string& path) {
    if (!j.is_object())
        return false;
    auto it = j.find("node");
    if (it == j.end() || !it->is_string())
        return false;
    path = it->get<std::string>();
    return true;
}

// Null when nothing is at `path`.
Node* Resolve(Node* root, const std::string& path) {
    // A null root marks a reference written in a scene file itself rather than in a template.
    if (!root)
        return Runtime::Current().Find(path);  // scene files: from the scene's roots
    return path.empty() ? root : root->Find(path);
}
}  // namespace

// Checks the shape now but looks the node up later, because the target may be built after this
// component. With the key absent nothing is queued and `then` is not called.
void FieldReader::ReadNodeThen(std::string_view key,
                               std::function<void(Node*, const Place&)> then) {
    const json* j = Raw(key);
    if (!j)
        return;
    std::string path;
    if (!NodePath(*j, path))
        Fail(key, "expected {\"node\": path}");
    // Path, callback and place are stored in the resolver itself, since the reader is gone by the
    // time it runs. Whatever `then` refers to must live until the whole tree is built.
    AddResolver([path = std::move(path), then = std::move(then),
                 where = Place{file_, where_, std::string(key)}](Node* root) {
        Node* node = Resolve(root, path);
        if (!node)
            where.Fail("no node at '" + path + "'");
        then(node, where);
    });
}

void FieldReader::ReadNodeListThen(std::string_view key,
                                   std::function<void(std::vector<Node*>, const Place&)> then) {
    const json* j = Raw(key);
    if (!j)
        return;
    if (!j->is_array())
        Fail(key, "expected a list of {\"node\": path}");
    std::vector<std::string> paths;
    paths.reserve(j->size());
    // One malformed entry rejects the whole list while reading, before any lookup is queued.
    for (const auto& e : *j) {
        std::string path;
        if (!NodePath(e, path))
            Fail(key, "expected a list of {\"node\": path}");
        paths.push_back(std::move(path));
    }
    AddResolver([paths = std::move(paths), then = std::move(then),
                 where = Place{file_, where_, std::string(key)}](Node* root) {
        std::vector<Node*> nodes;
        nodes.reserve(paths.size());
        // Order and duplicates are kept as written. A single missing node fails the list, so
        // `then` does not see nulls or a shortened list.
        for (const auto& p : paths) {
            Node* node = Resolve(root, p);
            if (!node)
                where.Fail("no node at '" + p + "'");
            nodes.push_back(node);
        }
        then(std::move(nodes), where);
    });
}

void FieldReader::ReadObject(std::string_view key, const std::function<void(FieldReader&)>& read) {
    const json* j = Raw(key);
    if (!j)
        return;
    if (!j->is_object())
        Fail(key, "expected an object");
    FieldReader inner(library_, file_, PathOf(key), *j);
    read(inner);
    // The inner reader dies at the end of this function. Without handing its resolvers to the
    // outer one, node references inside the object would stay unset.
    for (auto& r : inner.resolvers_)
        AddResolver(std::move(r));
}

void FieldReader::ReadList(std::string_view key,
                           const std::function<void(FieldReader&, size_t)>& read) {
    const json* j = Raw(key);
    if (!j)
        return;
    if (!j->is_array())
        Fail(key, "expected a list of objects");
    const JsonPath list = PathOf(key);
    // Calls `read` once per element, in order, with a reader whose path includes the index, so an
    // error points at the exact entry, such as "/items/2/speed".
    for (size_t i = 0; i < j->size(); ++i) {
        const json& element = (*j)[i];
        const JsonPath where = list.Index(i);
        if (!element.is_object())
            throw TemplateError(*file_, where.Text(), "expected an object");
        FieldReader inner(library_, file_, where, element);
        read(inner, i);
        for (auto& r : inner.resolvers_)
            AddResolver(std::move(r));
    }
}

// Returns 0 for an absent key and also for a value that is not a list; ReadList is what reports
// the latter.
size_t FieldReader::ListSize(std::string_view key) const {
    const json* j = Raw(key);
    return j && j->is_array() ? j->size() : 0;
}

void FieldReader::ReadNode(std::string_view key, Node*& out) {
    // `out` is captured by reference and written after the build, so it must keep its address
    // until then. A member of the component does; a local variable, or an element of a vector that
    // still grows, does not.
    ReadNodeThen(key, [&out](Node* node, const Place&) { out = node; });
}

void FieldReader::ReadNodes(std::string_view key, std::vector<Node*>& out) {
    ReadNodeListThen(key,
                     [&out](std::vector<Node*> nodes, const Place&) { out = std::move(nodes); });
}

// ---------------------------------------------------------------- library

struct TemplateLibrary::PreparedNode {
    std::shared_ptr<const std::string> file;
    JsonPath where;
    bool top = false;
    // A nested template: its root built first, then this entry's settings.
    TemplateRef inner;
    // Set exactly when this entry names another template. The pointer is needed because the struct
    // contains its own type.
    std::unique_ptr<PreparedNode> innerRoot;
    bool named = false;
    std::string name;
    // Left empty when not written, so that a nested template's root keeps its own value instead of
    // being reset.
    std::optional<Vec3> position, scale;
    std::optional<Quat> rotation;  // from the Euler angles written
    std::optional<bool> active;    // as written on a node below the top
    // How a nested template's root wakes when this entry is below the top.
    bool innerActive = true;
    struct Part {
        std::string type;
        const ComponentRegistry::Entry* entry = nullptr;
        // Points into the parsed JSON, which the TemplateRef of the same template keeps alive.
        const json* fields = nullptr;
        JsonPath where;
        FieldIndex index;
        // For a copyable type: the component with its fields read, copied
        // for each instance instead of reading them again, and the copier of
        // the type registered then (the name may be registered anew since).
        std::unique_ptr<const Component> prototype;
        ComponentRegistry::Copier copy = nullptr;
    };
    std::vector<Part> components;
    std::vector<PreparedNode> children;
};

struct TemplateLibrary::Prepared {
    TemplateRef templ;  // keeps the JSON the parts point into
    PreparedNode root;
    bool rootActive = true;  // how the top wakes
};

namespace {
// The "active" flag a tree wakes with: its own when it has one, else on.
bool WakesActive(const json& j) {
    // A flag that is not a boolean counts as on here. On nodes below the top the builders treat it
    // as an error instead.
    auto it = j.find("active");
    return it == j.end() || !it->is_boolean() || it->get<bool>();
}
}  // namespace

TemplateLibrary::TemplateLibrary(Runtime& runtime) : runtime_(runtime) {}

void TemplateLibrary::SetRoot(std::filesystem::path root) {
    // Both caches hold content found under the previous root, so they go with it. TemplateRefs
    // already handed out keep their data alive.
    root_ = std::move(root);
    cache_.clear();
    prepared_.clear();
}

TemplateRef TemplateLibrary::Load(const std::string& name) {
    // The cache comes before the name check and the disk, so a template registered through
    // FromJson is found under its name without a file. A file changed on disk is not read again
    // while its entry is cached.
    if (auto it = cache_.find(name); it != cache_.end())
        return it->second;
    const std::string file = name + ".json";
    // Names are resource paths: keep them inside the resources root.
    if (auto problem = ResourceNameProblem(file); !problem.empty())
        throw TemplateError(file, "", problem);
    const std::filesystem::path relative(file);
    std::ifstream in(root_ / relative, std::ios::binary);
    if (!in)
        throw TemplateError(file, "", "file not found under " + root_.string());
    // The arguments turn exceptions off: broken JSON comes back as a discarded value, which is
    // then reported as a TemplateError like the other failures.
    json parsed = json::parse(in, nullptr, false);
    if (parsed.is_discarded())
        throw TemplateError(file, "", "not valid JSON");
    return FromJson(name, std::move(parsed));
}

TemplateRef TemplateLibrary::FromJson(const std::string& name, json root) {
    // A replacement gets a new object rather than overwriting the old one, so holders of an
    // earlier TemplateRef still see the content they loaded.
    auto data = std::make_shared<TemplateData>();
    data->name = name;
    data->root = std::move(root);
    // A template that replaces one of the same name may be nested in
    // prepared ones: they are prepared again from the new one.
    if (auto [it, added] = cache_.try_emplace(name, data); !added) {
        it->second = data;
        prepared_.clear();
    }
    return data;
}

Node* TemplateLibrary::Instantiate(const std::string& name, Node* parent) {
    return Instantiate(Load(name), parent);
}

struct TemplateLibrary::Building {
    // The node is the root that a resolver's paths start from. It is null while the template
    // around it is still being built, and stays null for references of a scene file.
    std::vector<std::pair<Node*, FieldReader::Resolver>> resolvers;
    size_t nodes = 0;
};

Node* TemplateLibrary::Instantiate(const TemplateRef& templ, Node* parent, bool wake) {
    Building building;
    Node* built = nullptr;
    // Held for the whole build: a component reading its fields may load a
    // template that replaces the prepared ones.
    const std::shared_ptr<const Prepared> prepared = buildingScene_ ? nullptr : PreparedFor(templ);
    try {
        // If either builder throws, it has destroyed its own nodes and `built` is still null. The
        // cleanup below therefore matters for errors raised by resolvers.
        built = prepared ? BuildPrepared(prepared->root, parent, building)
                         : Build(*templ, templ->root, JsonPath(), parent, building, 0, 0, true);
        // Runs once the tree is complete, so a component can refer to a node that comes later in
        // the file.
        for (auto& [templateRoot, resolve] : building.resolvers)
            resolve(templateRoot);
    } catch (...) {
        // Half-built trees must not linger in the scene.
        if (built)
            built->Destroy();
        throw;
    }
    // With `wake` false the tree is returned complete but with its top inactive, and activating it
    // is up to the caller.
    if (wake) {
        if (prepared)
            built->SetActive(prepared->rootActive);
        else
            Wake(built, templ->root);
    }
    return built;
}

void TemplateLibrary::Wake(Node* node, const json& j) {
    // Everything was built inactive so that fields and references are in
    // place before any Awake; now the tree wakes up in hierarchy order.
    node->SetActive(WakesActive(j));
}

// Builds one JSON entry and all below it. `nesting` counts templates inside templates, `depth`
// counts node levels, and `top` marks the root of a template or of a scene entry. A nested
// template raises `nesting` but not `depth`, as its root takes the place of this node.
Node* TemplateLibrary::Build(const TemplateData& templ, const json& j, const JsonPath& where,
                             Node* parent, Building& building, int nesting, int depth, bool top) {
    const auto fileRef = std::make_shared<const std::string>(templ.name + ".json");
    const std::string& file = *fileRef;
    // This is what stops a template that contains itself, directly or through others.
    if (nesting > kMaxNesting)
        throw TemplateError(file, where.Text(), "templates nest too deep");
    if (depth > kMaxDepth)
        throw TemplateError(file, where.Text(),
                            "nodes nest more than " + std::to_string(kMaxDepth) + " levels deep");
    if (!j.is_object())
        throw TemplateError(file, where.Text(), "expected a node object");
    auto& resolvers = building.resolvers;
    // Marks where the references of this subtree begin, so that the loop at the end leaves earlier
    // ones alone.
    const size_t firstResolver = resolvers.size();

    Node* node = nullptr;
    if (auto it = j.find("template"); it != j.end()) {
        // A nested instance of another template; its references stay its own.
        // Its root is this node: one level, however deep the naming goes.
        if (!it->is_string())
            throw TemplateError(file, where.Key("template").Text(), "expected a name");
        TemplateRef inner;
        try {
            inner = Load(it->get<std::string>());
        } catch (const TemplateError& e) {
            throw TemplateError(file, where.Key("template").Text(), e.what());
        }
        // Passing true makes the inner template claim its own references. The settings of this
        // entry are then applied on top of the finished inner root.
        node = Build(*inner, inner->root, JsonPath(), parent, building, nesting + 1, depth, true);
        if (!top)
            Wake(node, inner->root);
    } else {
        // The limits on nesting and depth do not bound the total: if each template holds two of
        // the next, the count doubles at each level. A nested entry is counted once, through its
        // inner root.
        if (building.nodes >= kMaxNodes)
            throw TemplateError(file, where.Text(),
                                "builds more than " + std::to_string(kMaxNodes) + " nodes");
        ++building.nodes;
        node = runtime_.CreateNode("Node", parent);
        // Switched off before any component is added, so none wakes with its fields still unread.
        node->SetActive(false);
    }
    try {
        // The top node stays inactive until the caller wakes the tree; the ones
        // below take their own flag now (they only wake with the top one).
        if (!top) {
            // A flag written on this entry wins. Without one, a nested instance keeps what its own
            // template asked for, and a plain node is switched on.
            if (auto it = j.find("active"); it != j.end()) {
                if (!it->is_boolean())
                    throw TemplateError(file, where.Key("active").Text(), "expected a bool");
                node->SetActive(*it);
            } else if (!j.contains("template")) {
                node->SetActive(true);
            }
        }

        // Name, position and scale are read over the node's present values, so an instance that
        // writes nothing but a position keeps the name and scale of the template it names.
        FieldReader transform(*this, fileRef, where, j);
        std::string name = node->Name();
        transform.Read("name", name);
        node->SetName(name);
        Vec3 v = node->LocalPosition();
        transform.Read("position", v);
        node->SetLocalPosition(v);
        // Set just when written, which leaves the rotation of a nested root untouched instead of
        // passing it through Euler angles and back.
        if (transform.Has("rotation")) {
            Vec3 e{0, 0, 0};
            transform.Read("rotation", e);
            node->SetLocalEulerAngles(e);
        }
        v = node->LocalScale();
        transform.Read("scale", v);
        node->SetLocalScale(v);

        if (auto it = j.find("components"); it != j.end()) {
            if (!it->is_array())
                throw TemplateError(file, where.Key("components").Text(), "expected a list");
            const JsonPath components = where.Key("components");
            for (size_t i = 0; i < it->size(); ++i) {
                const json& cj = (*it)[i];
                const JsonPath cwhere = components.Index(i);
                if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
                    throw TemplateError(file, cwhere.Text(), "expected {\"type\": name, ...}");
                }
                const std::string type = cj["type"];
                auto component = registry_.Create(type);
                if (!component)
                    throw TemplateError(file, cwhere.Text(), "unknown component type " + type);
                FieldReader fields(*this, fileRef, cwhere, cj);
                // Fields are read before the component joins its node, so ReadFields cannot count
                // on the node or its neighbours.
                component->ReadFields(fields);
                // Queued with no root for now; the top of the enclosing template fills it in
                // below.
                for (auto& r : fields.Resolvers())
                    resolvers.emplace_back(nullptr, std::move(r));
                node->AddComponent(std::move(component));
            }
        }

        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array())
                throw TemplateError(file, where.Key("children").Text(), "expected a list");
            const JsonPath children = where.Key("children");
            for (size_t i = 0; i < it->size(); ++i) {
                // Children stay in the same template, hence the same `nesting` and `top` false.
                // The new node is not kept here, as it hangs under `node`.
                Build(templ, (*it)[i], children.Index(i), node, building, nesting, depth + 1,
                      false);
            }
        }
    } catch (...) {
        node->Destroy();  // a half-built node must not stay in the scene
        throw;
    }

    // References are relative to the root of the template they were written
    // in; in a scene file, to the scene (a path starts with a root's name).
    if (top && !(buildingScene_ && nesting == 0)) {
        // Inner templates finished earlier and have set their own roots, so just the references
        // still without one belong to this template. That includes those of components added to a
        // nested instance by this file.
        for (size_t i = firstResolver; i < resolvers.size(); ++i) {
            if (!resolvers[i].first)
                resolvers[i].first = node;
        }
    }
    return node;
}

// ---------------------------------------------------------------- prepared

std::shared_ptr<const TemplateLibrary::Prepared> TemplateLibrary::PreparedFor(
    const TemplateRef& templ) {
    // Keyed by the address of the data. The entry holds the TemplateRef, so that address cannot be
    // reused by another template while the entry exists.
    if (auto it = prepared_.find(templ.get()); it != prepared_.end())
        return it->second;
    auto prepared = std::make_shared<Prepared>();
    prepared->templ = templ;
    try {
        size_t nodes = 0;
        Prepare(prepared->root, templ, templ->root, JsonPath(), 0, 0, true, nodes);
        prepared->rootActive = WakesActive(templ->root);
    } catch (const std::exception&) {
        // The failure is not cached: a faulty template is tried again on the next call and falls
        // back to Build again.
        return nullptr;  // built from the JSON, which names the fault
    }
    prepared_[templ.get()] = prepared;
    return prepared;
}

// Makes the same walk as Build but records the outcome instead of creating nodes. Its error texts
// can be vague because PreparedFor catches them and lets Build produce the message for the user.
void TemplateLibrary::Prepare(PreparedNode& out, const TemplateRef& templ, const json& j,
                              const JsonPath& where, int nesting, int depth, bool top,
                              size_t& nodes) {
    // The same checks as Build: anything it would reject is left to it.
    const auto file = std::make_shared<const std::string>(templ->name + ".json");
    if (nesting > kMaxNesting || depth > kMaxDepth || !j.is_object())
        throw TemplateError(*file, where.Text(), "not prepared");
    out.file = file;
    out.where = where;
    out.top = top;
    if (auto it = j.find("template"); it != j.end()) {
        if (!it->is_string())
            throw TemplateError(*file, where.Text(), "not prepared");
        out.inner = Load(it->get<std::string>());
        out.innerRoot = std::make_unique<PreparedNode>();
        // Kept apart from `active` because the flag of the inner template applies first and the
        // flag written on this entry may then override it.
        out.innerActive = WakesActive(out.inner->root);
        Prepare(*out.innerRoot, out.inner, out.inner->root, JsonPath(), nesting + 1, depth, true,
                nodes);
    } else if (++nodes > kMaxNodes) {
        throw TemplateError(*file, where.Text(), "not prepared");
    }
    // The top's flag is not checked here, as in Build; WakesActive deals with it.
    if (auto it = j.find("active"); !top && it != j.end()) {
        if (!it->is_boolean())
            throw TemplateError(*file, where.Text(), "not prepared");
        out.active = it->get<bool>();
    }
    FieldReader transform(*this, file, where, j);
    if (transform.Has("name")) {
        out.named = true;
        transform.Read("name", out.name);
    }
    Vec3 v{0, 0, 0};
    // Has is asked first, as Read alone would not tell an absent value from one equal to the
    // default. Read then fills all three numbers, so nothing left in `v` from an earlier setting
    // gets through.
    if (transform.Has("position")) {
        transform.Read("position", v);
        out.position = v;
    }
    if (transform.Has("rotation")) {
        transform.Read("rotation", v);
        // The conversion from Euler angles is done once here instead of for each instance.
        out.rotation = QuatFromEuler(v);
    }
    if (transform.Has("scale")) {
        transform.Read("scale", v);
        out.scale = v;
    }
    if (auto it = j.find("components"); it != j.end()) {
        if (!it->is_array())
            throw TemplateError(*file, where.Text(), "not prepared");
        const JsonPath components = where.Key("components");
        for (size_t i = 0; i < it->size(); ++i) {
            const json& cj = (*it)[i];
            auto type = cj.is_object() ? cj.find("type") : cj.end();
            // is_object is tested again first, so that for a non-object the iterator is neither
            // compared nor dereferenced.
            if (!cj.is_object() || type == cj.end() || !type->is_string())
                throw TemplateError(*file, where.Text(), "not prepared");
            PreparedNode::Part part{.type = type->get<std::string>(),
                                    .entry = nullptr,
                                    .fields = &cj,
                                    .where = components.Index(i),
                                    .index = FieldIndex(cj),
                                    .prototype = nullptr,
                                    .copy = nullptr};
            part.entry = registry_.Find(part.type);
            if (!part.entry)
                throw TemplateError(*file, where.Text(), "not prepared");
            // Types without a copier get no prototype, and their fields are read anew for each
            // instance.
            if (part.entry->copy) {
                // Fields that fail to read leave the template to the JSON
                // build, which reports them where they are.
                std::unique_ptr<Component> prototype = part.entry->make();
                if (prototype) {
                    FieldReader fields(*this, file, part.where, cj, &part.index);
                    prototype->ReadFields(fields);
                    // A resolver queued here would write into the prototype's members, not into
                    // those of the copies. A component with node references therefore goes without
                    // a prototype and reads its fields per instance.
                    if (fields.Resolvers().empty()) {
                        part.prototype = std::move(prototype);
                        part.copy = part.entry->copy;
                    }
                }
            }
            out.components.push_back(std::move(part));
        }
    }
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array())
            throw TemplateError(*file, where.Text(), "not prepared");
        const JsonPath children = where.Key("children");
        // Sized once up front, so the reference passed to each recursive call stays in place.
        out.children.resize(it->size());
        for (size_t i = 0; i < it->size(); ++i)
            Prepare(out.children[i], templ, (*it)[i], children.Index(i), nesting, depth + 1, false,
                    nodes);
    }
}

// Repeats Build's steps from the recorded plan. Nesting, depth and node count are not tested
// again, because a plan exists just for templates that passed those checks in Prepare.
Node* TemplateLibrary::BuildPrepared(const PreparedNode& p, Node* parent, Building& building) {
    auto& resolvers = building.resolvers;
    const size_t firstResolver = resolvers.size();
    Node* node = nullptr;
    if (p.innerRoot) {
        node = BuildPrepared(*p.innerRoot, parent, building);
        if (!p.top)
            node->SetActive(p.innerActive);
    } else {
        ++building.nodes;
        node = runtime_.CreateNode(p.named ? p.name : std::string("Node"), parent);
        node->SetActive(false);
    }
    // Counts what is there already, since a nested root arrives with its own components and
    // children.
    if (!p.components.empty())
        node->ReserveComponents(node->Components().size() + p.components.size());
    if (!p.children.empty())
        node->ReserveChildren(node->ChildCount() + p.children.size());
    try {
        // The same rule as in Build: the written flag, else the nested template's own, else on.
        if (!p.top) {
            if (p.active)
                node->SetActive(*p.active);
            else if (!p.innerRoot)
                node->SetActive(true);
        }
        // A plain node got its name on creation; a nested root still carries the one from its own
        // template.
        if (p.named && p.innerRoot)
            node->SetName(p.name);
        if (p.position)
            node->SetLocalPosition(*p.position);
        if (p.rotation)
            node->SetLocalRotation(*p.rotation);
        if (p.scale)
            node->SetLocalScale(*p.scale);
        for (const auto& part : p.components) {
            // The copiers differ when the type name was registered anew after preparing. The
            // prototype is then of the old type, so a fresh component is made and its fields are
            // read.
            if (part.prototype && part.entry->copy == part.copy) {
                node->AddComponent(part.copy(*part.prototype));
                continue;
            }
            std::unique_ptr<Component> component = part.entry->make();
            if (!component)
                throw TemplateError(*p.file, part.where.Text(),
                                    "unknown component type " + part.type);
            FieldReader fields(*this, p.file, part.where, *part.fields, &part.index);
            component->ReadFields(fields);
            if (const size_t more = fields.Resolvers().size(); more > 0) {
                // Reserving the bare sum would reallocate for nearly each component with
                // references. Doubling spaces that out: 7 held and 2 more at capacity 8 reserves
                // 18.
                if (resolvers.capacity() < resolvers.size() + more)
                    resolvers.reserve(std::max<size_t>(8, 2 * (resolvers.size() + more)));
                for (auto& r : fields.Resolvers())
                    resolvers.emplace_back(nullptr, std::move(r));
            }
            node->AddComponent(std::move(component));
        }
        for (const auto& child : p.children)
            BuildPrepared(child, node, building);
    } catch (...) {
        node->Destroy();
        throw;
    }
    // Needs no exception for scenes, unlike Build, because scene roots are not built from plans.
    if (p.top) {
        for (size_t i = firstResolver; i < resolvers.size(); ++i) {
            if (!resolvers[i].first)
                resolvers[i].first = node;
        }
    }
    return node;
}

void TemplateLibrary::BuildScene(const std::string& sceneName) {
    TemplateRef scene = Load("Scenes/" + sceneName);
    const std::string file = scene->name + ".json";
    // find returns end for a root that is not an object, so that case gives the same error as a
    // missing list.
    auto nodesIt = scene->root.find("nodes");
    if (nodesIt == scene->root.end() || !nodesIt->is_array()) {
        throw TemplateError(file, "/nodes", "expected a list of nodes");
    }
    const json& nodes = *nodesIt;
    Building building;
    std::vector<Node*> built;
    const JsonPath roots = JsonPath().Key("nodes");
    try {
        for (size_t i = 0; i < nodes.size(); ++i) {
            // The flag tells Build to leave references written in the scene file without a root,
            // so Resolve searches from the scene's roots. It is off again before the resolvers
            // run, so a template instantiated by one of them is treated as an ordinary template.
            buildingScene_ = true;
            built.push_back(Build(*scene, nodes[i], roots.Index(i), nullptr, building, 0, 0, true));
            buildingScene_ = false;
        }
        for (auto& [templateRoot, resolve] : building.resolvers)
            resolve(templateRoot);
    } catch (...) {
        // A throw from Build skips the reset in the loop. Left on, the flag would make later
        // templates resolve their references against the scene.
        buildingScene_ = false;
        // Holds the roots that were finished; the one that failed was already destroyed by Build.
        for (Node* n : built)
            n->Destroy();
        throw;
    }
    // Waking waits until all roots are built and linked, so code that runs when the first root
    // wakes can already reach nodes under the last one.
    for (size_t i = 0; i < built.size(); ++i)
        Wake(built[i], nodes[i]);
}

}  // namespace host
