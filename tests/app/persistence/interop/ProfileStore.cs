// Reads a store our game wrote with BinaryFormatter, prints every component's fields, then writes
// it back with the player's coins one higher and one more flag record. Used by the persistence
// interop test.
//   ProfileStore.exe roundtrip IN OUT
using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;
using Entitas;

namespace Game {
[Serializable] public class FlagID { public string _name; public FlagID(string n) { _name = n; } }
[Serializable] public class SkinID { public string _name; }
[Serializable] public class OfferID { public string _name; }
[Serializable] public class ProductID { public string _name; }
public enum PowerupComponentTypes { PowerupUnknown = 0, PowerupUndo = 1, PowerupRand = 2, PowerupHint = 3, PowerupDrop3 = 4 }
public enum eCompetitionType { Long = 0, Short = 1 }
}

[Serializable] public sealed class CoinsComponent : IComponent { public int amount; }
[Serializable] public sealed class CurrentComponent : IComponent {}
[Serializable] public sealed class Flag : IComponent { public Game.FlagID id; }
[Serializable] public sealed class PlayTimeComponent : IComponent { public TimeSpan timeSpan; public DateTime measuredAt; public int timeCounterHash; }
[Serializable] public sealed class ProfileVersionComponent : IComponent { public Version value; }
[Serializable] public sealed class AvgStreakComponent : IComponent { public List<bool> queue; }
[Serializable] public sealed class BotScoreTimestampsComponent : IComponent { public List<DateTime> values; }
[Serializable] public sealed class PermUpgradeComponent : IComponent { public Game.SkinID skinId; public HashSet<Game.SkinID> boughtSkins; }
[Serializable] public sealed class TranslationComponent : IComponent { public Vellmark.Vec3 value; }
[Serializable] public sealed class LevelsInDayComponent : IComponent { public DateTime date; public int levelsCount; }
[Serializable] public sealed class CompetitionTypeComponent : IComponent { public Game.eCompetitionType value; }
[Serializable] public sealed class CompetitionStateComponent : IComponent {
  public enum eState { ShowFirst = 0, NotActive = 1, Activate = 2, Active = 3, Finished = 4, Closed = 5, ToDelete = 6 }
  public eState value;
}
[Serializable] public sealed class PurchaseHistoryComponent : IComponent {
  public Game.ProductID productId; public Game.OfferID offerId; public DateTime timestamp; public decimal price;
}
[Serializable] public sealed class LevelUsagesComponent : IComponent {
  public int movesDone, matchesDone, starsCollected, cleanupCount, diamondsSpend, specialTilesCollected;
  public Dictionary<Game.PowerupComponentTypes, int> powerupUsed; public bool slotAdded;
}

public class StoreBinder : SerializationBinder {
  public override Type BindToType(string assemblyName, string typeName) {
    string simple = new AssemblyName(assemblyName).Name;
    Type t = null;
    if (simple == "ZRLib") t = typeof(StoreBinder).Assembly.GetType(typeName);
    else if (simple == "Entitas") t = typeof(IComponent).Assembly.GetType(typeName);
    else if (simple == "Vellmark.Utils") t = typeof(Vellmark.Vec3).Assembly.GetType(typeName);
    else if (simple == "mscorlib" || simple == "System.Core") t = Type.GetType(typeName + ", " + assemblyName);
    if (t == null) throw new SerializationException("refused " + typeName + " of " + assemblyName);
    return t;
  }
}

public static class Program {
  static string Show(object v) {
    if (v == null) return "null";
    if (v is string) return "\"" + v + "\"";
    if (v is DateTime) { var d = (DateTime)v; return d.ToString("o", CultureInfo.InvariantCulture) + " " + d.Kind; }
    if (v is decimal) return ((decimal)v).ToString(CultureInfo.InvariantCulture);
    if (v is float) return ((float)v).ToString("R", CultureInfo.InvariantCulture);
    if (v is IDictionary) {
      var parts = new List<string>();
      foreach (DictionaryEntry e in (IDictionary)v) parts.Add(Show(e.Key) + ":" + Show(e.Value));
      parts.Sort(StringComparer.Ordinal);
      return "{" + string.Join(",", parts) + "}";
    }
    if (v is IEnumerable) {
      var parts = new List<string>();
      foreach (var e in (IEnumerable)v) parts.Add(Show(e));
      if (v.GetType().Name.StartsWith("HashSet")) parts.Sort(StringComparer.Ordinal);
      return "[" + string.Join(",", parts) + "]";
    }
    var t = v.GetType();
    if (t.IsPrimitive || t.IsEnum || v is Version || v is TimeSpan) return Convert.ToString(v, CultureInfo.InvariantCulture);
    var sb = new StringBuilder("(");
    foreach (var f in t.GetFields(BindingFlags.Public | BindingFlags.Instance)) sb.Append(f.Name).Append('=').Append(Show(f.GetValue(v))).Append(' ');
    return sb.ToString().TrimEnd() + ")";
  }

  public static int Main(string[] args) {
    if (args.Length != 3 || args[0] != "roundtrip") { Console.Error.WriteLine("usage: roundtrip IN OUT"); return 2; }
    object graph;
    using (var f = File.OpenRead(args[1])) graph = new BinaryFormatter { Binder = new StoreBinder() }.Deserialize(f);
    var records = new List<IComponent[]>((IComponent[][])graph);
    foreach (var record in records)
      foreach (var c in record) {
        Console.WriteLine(c.GetType().Name + " " + Show(c));
        var coins = c as CoinsComponent;
        if (coins != null) coins.amount += 1;
      }
    records.Add(new IComponent[] { new Flag { id = new Game.FlagID("from_mono") } });
    using (var f = File.Create(args[2])) new BinaryFormatter().Serialize(f, records.ToArray());
    return 0;
  }
}
