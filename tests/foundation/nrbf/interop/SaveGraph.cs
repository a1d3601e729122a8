// Writes a graph shaped like the game's save file with BinaryFormatter, reads one back through a
// binder and prints a canonical dump of what it read. Used by the nrbf interop tests.
//   SaveGraph.exe write FILE    serialise the sample graph
//   SaveGraph.exe read FILE     deserialise FILE and print the dump
//   SaveGraph.exe dump          print the dump of the sample graph itself
//   SaveGraph.exe cases DIR     write small single-feature messages (seed corpus)
using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Reflection;
using System.Runtime.CompilerServices;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;
using System.Threading;
using Entitas;

namespace Game {
public enum PowerupComponentTypes { Hammer = 0, Shuffle = 1, Undo = 2, Magnet = 7 }
[Flags] public enum LevelMutateFlags : byte { None = 0, Mirror = 1, Rotate = 2, Shuffle = 4 }
[Serializable] public class OfferID { public string _name; public OfferID(string n) { _name = n; } }
[Serializable] public class ProductID { public string _name; public ProductID(string n) { _name = n; } }
[Serializable] public class FlagID { public string _name; public FlagID(string n) { _name = n; } }
[Serializable] public class LevelRuntimeBalance {
  public int seed, colorSeed, difficulty, nummix, slotsCount;
  public string[] tileTypes;
  public LevelMutateFlags mutateFlags;
  public int tilesRegular, tilesBooster, tilesNonRegularBase;
}
}

[Serializable] public class GoodsComponentBase : IComponent { public int amount; }
[Serializable] public class CoinsComponent : GoodsComponentBase { public float bonus; }
[Serializable] public class AnalyticsComponent : IComponent {}
[Serializable] public class Flag : IComponent { public Game.FlagID flag; }
[Serializable] public class PlayTimeComponent : IComponent { public TimeSpan timeSpan; public DateTime measuredAt; public int timeCounterHash; }
[Serializable] public class PurchaseHistoryComponent : IComponent {
  public Game.ProductID productId; public Game.OfferID offerId; public DateTime timestamp; public decimal price;
}
[Serializable] public class LevelInfoComponent : IComponent {
  public string levelPack; public int levelIndex; public string levelName; public Game.LevelRuntimeBalance levelBalance;
}
[Serializable] public class LevelUsagesComponent : IComponent {
  public int movesDone, matchesDone; public Dictionary<Game.PowerupComponentTypes, int> powerupUsed; public bool slotAdded;
}
[Serializable] public class ProfileVersionComponent : IComponent { public Version value; }
[Serializable] public class CollectionsComponent : IComponent {
  public List<int> ints; public List<string> names; public List<int> none; public HashSet<string> tags;
  public Dictionary<string, int> counters; public List<Game.OfferID> offers; public Game.OfferID missing; public string nothing;
}
[Serializable] public class MiscComponent : IComponent {
  public long big; public double ratio; public byte small; public char letter; public short shortValue; public object boxed;
  public DateTime unspecified; public Vellmark.Vec2 position; public Game.PowerupComponentTypes selected; public int[] scores;
  [NonSerialized] public int transientValue; public static int Counter;
}

public class OwnBinder : SerializationBinder {
  // Resolves only the classes this program knows; anything else fails the read.
  public override Type BindToType(string assemblyName, string typeName) {
    string simple = new AssemblyName(assemblyName).Name;
    Type t = null;
    if (simple == "SaveGraph" || simple == "ZRLib") t = typeof(OwnBinder).Assembly.GetType(typeName);
    else if (simple == "Entitas") t = typeof(IComponent).Assembly.GetType(typeName);
    else if (simple == "Vellmark.Utils") t = typeof(Vellmark.Vec2).Assembly.GetType(typeName);
    else if (simple == "mscorlib" || simple == "System.Core") t = Type.GetType(typeName + ", " + assemblyName);
    if (t == null) throw new SerializationException("refused " + typeName + " of " + assemblyName);
    return t;
  }
}

public static class Program {
  public static object Sample() {
    var sharedOffer = new Game.OfferID("starter_pack");
    var pack = "Levels";
    var coins = new CoinsComponent { amount = 120, bonus = 1.5f };
    var player = new IComponent[] {
      coins,
      new PlayTimeComponent { timeSpan = TimeSpan.FromMinutes(95.5), measuredAt = new DateTime(2024, 3, 9, 18, 30, 5, DateTimeKind.Utc), timeCounterHash = -77 },
      new LevelInfoComponent { levelPack = pack, levelIndex = 42, levelName = "level_042", levelBalance = new Game.LevelRuntimeBalance {
        seed = 12345, colorSeed = -9, difficulty = 3, nummix = 2, slotsCount = 7, tileTypes = new[] { "apple", "pear", null, "plum" },
        mutateFlags = Game.LevelMutateFlags.Mirror | Game.LevelMutateFlags.Shuffle, tilesRegular = 90, tilesBooster = 3, tilesNonRegularBase = 1 } },
      new CollectionsComponent { ints = new List<int> { 4, 8, 15, 16, 23 }, names = new List<string> { "anna", pack, "anna" }, none = new List<int>(),
        tags = new HashSet<string> { "vip" , "early" }, counters = new Dictionary<string, int> { { "wins", 10 }, { "losses", 2 } },
        offers = new List<Game.OfferID> { sharedOffer, null, new Game.OfferID("daily") } },
      new MiscComponent { big = long.MinValue, ratio = 0.1, small = 255, letter = '\u00e9', shortValue = -2, boxed = 31,
        unspecified = new DateTime(1999, 12, 31, 23, 59, 59, DateTimeKind.Unspecified), position = new Vellmark.Vec2 { x = -1.25f, y = 3f },
        selected = Game.PowerupComponentTypes.Magnet, scores = new[] { 3, 1, 2 }, transientValue = 9 },
    };
    var purchase = new IComponent[] {
      new PurchaseHistoryComponent { productId = new Game.ProductID("gems_100"), offerId = sharedOffer,
        timestamp = new DateTime(2024, 3, 10, 9, 0, 0, DateTimeKind.Local), price = 4.99m },
      new AnalyticsComponent(),
    };
    var usages = new IComponent[] {
      new LevelUsagesComponent { movesDone = 51, matchesDone = 17, slotAdded = true,
        powerupUsed = new Dictionary<Game.PowerupComponentTypes, int> { { Game.PowerupComponentTypes.Undo, 2 }, { Game.PowerupComponentTypes.Hammer, 1 } } },
      new AnalyticsComponent(),
      new Flag { flag = new Game.FlagID("tutorial_done") },
    };
    var version = new IComponent[] { new ProfileVersionComponent { value = new Version(0, 6, 50) }, new Flag { flag = null } };
    return new IComponent[][] { player, purchase, usages, version };
  }

  static void Write(string path, object graph) {
    using (var f = File.Create(path)) new BinaryFormatter().Serialize(f, graph);
  }

  public static int Main(string[] args) {
    Thread.CurrentThread.CurrentCulture = CultureInfo.InvariantCulture;
    if (args.Length == 2 && args[0] == "write") { Write(args[1], Sample()); return 0; }
    if (args.Length == 1 && args[0] == "dump") { Console.Write(Dump(Sample())); return 0; }
    if (args.Length == 2 && args[0] == "read") {
      object graph;
      using (var f = File.OpenRead(args[1])) graph = new BinaryFormatter { Binder = new OwnBinder() }.Deserialize(f);
      Console.Write(Dump(graph));
      return 0;
    }
    if (args.Length == 2 && args[0] == "cases") { Cases(args[1]); return 0; }
    Console.Error.WriteLine("usage: SaveGraph.exe write FILE | read FILE | dump | cases DIR");
    return 2;
  }

  static void Cases(string dir) {
    Write(Path.Combine(dir, "string.bin"), "hello");
    Write(Path.Combine(dir, "flag.bin"), new IComponent[][] { new IComponent[] { new AnalyticsComponent(), new AnalyticsComponent() } });
    Write(Path.Combine(dir, "nulls.bin"), new object[] { null, 1, null, null, "x", new string[300], 2.5m });
    Write(Path.Combine(dir, "list.bin"), new List<string> { "a", "b" });
    Write(Path.Combine(dir, "dictionary.bin"), new Dictionary<Game.PowerupComponentTypes, int> { { Game.PowerupComponentTypes.Shuffle, 5 } });
    Write(Path.Combine(dir, "version.bin"), new ProfileVersionComponent { value = new Version(1, 2) });
    Write(Path.Combine(dir, "rectangular.bin"), new int[2, 3] { { 1, 2, 3 }, { 4, 5, 6 } });
    Write(Path.Combine(dir, "misc.bin"), new MiscComponent { boxed = new DateTime(5, DateTimeKind.Utc), scores = new int[0] });
  }

  // ---- canonical dump ----
  class RefEq : IEqualityComparer<object> {
    public new bool Equals(object a, object b) { return ReferenceEquals(a, b); }
    public int GetHashCode(object o) { return RuntimeHelpers.GetHashCode(o); }
  }

  static string Dump(object root) {
    var sb = new StringBuilder();
    var seen = new Dictionary<object, int>(new RefEq());
    DumpValue(sb, root, 0, seen);
    return sb.ToString();
  }

  static string Scalar(object v) {
    if (v is float) return ((float)v).ToString("R", CultureInfo.InvariantCulture);
    if (v is double) return ((double)v).ToString("R", CultureInfo.InvariantCulture);
    if (v is decimal) return ((decimal)v).ToString(CultureInfo.InvariantCulture) + "m";
    if (v is DateTime) return "DateTime(" + ((DateTime)v).Ticks + "," + ((DateTime)v).Kind + ")";
    if (v is TimeSpan) return "TimeSpan(" + ((TimeSpan)v).Ticks + ")";
    if (v is char) return "char(" + (int)(char)v + ")";
    if (v is bool) return (bool)v ? "true" : "false";
    if (v is Enum) return v.GetType().FullName + "." + v + "(" + Convert.ToInt64(v) + ")";
    return Convert.ToString(v, CultureInfo.InvariantCulture);
  }

  static void DumpValue(StringBuilder sb, object v, int depth, Dictionary<object, int> seen) {
    string pad = new string(' ', depth * 2);
    if (v == null) { sb.Append("null\n"); return; }
    Type t = v.GetType();
    if (v is string) { sb.Append('"').Append((string)v).Append("\"\n"); return; }
    if (t.IsPrimitive || t.IsEnum || v is decimal || v is DateTime || v is TimeSpan) { sb.Append(Scalar(v)).Append('\n'); return; }
    if (!t.IsValueType) {
      int id;
      if (seen.TryGetValue(v, out id)) { sb.Append("@").Append(id).Append('\n'); return; }
      seen[v] = seen.Count + 1;
      sb.Append("#").Append(seen.Count).Append(' ');
    }
    if (v is Array) {
      var a = (Array)v;
      sb.Append(t.FullName).Append(" [").Append(a.Length).Append("]\n");
      foreach (object e in a) { sb.Append(pad).Append("  - "); DumpValue(sb, e, depth + 2, seen); }
      return;
    }
    if (t.IsGenericType && t.GetGenericTypeDefinition() == typeof(HashSet<>)) {
      var items = new List<string>();
      foreach (object e in (IEnumerable)v) items.Add(Convert.ToString(e, CultureInfo.InvariantCulture));
      items.Sort(StringComparer.Ordinal);
      sb.Append(t.FullName).Append(" {").Append(string.Join(",", items.ToArray())).Append("}\n");
      return;
    }
    if (v is IDictionary) {
      sb.Append(t.FullName).Append(" {\n");
      foreach (DictionaryEntry e in (IDictionary)v) {
        sb.Append(pad).Append("  ").Append(Scalar(e.Key)).Append(" => "); DumpValue(sb, e.Value, depth + 2, seen);
      }
      sb.Append(pad).Append("}\n");
      return;
    }
    if (v is IList) {
      var list = (IList)v;
      sb.Append(t.FullName).Append(" [").Append(list.Count).Append("]\n");
      foreach (object e in list) { sb.Append(pad).Append("  - "); DumpValue(sb, e, depth + 2, seen); }
      return;
    }
    if (v is Version) { sb.Append("Version ").Append(v).Append('\n'); return; }
    sb.Append(t.FullName).Append('\n');
    var fields = new List<FieldInfo>();
    for (Type c = t; c != null && c != typeof(object); c = c.BaseType)
      foreach (var f in c.GetFields(BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.DeclaredOnly))
        if (!f.IsNotSerialized) fields.Add(f);
    fields.Sort((x, y) => string.CompareOrdinal(x.Name, y.Name));
    foreach (var f in fields) { sb.Append(pad).Append("  ").Append(f.Name).Append(" = "); DumpValue(sb, f.GetValue(v), depth + 1, seen); }
  }
}
