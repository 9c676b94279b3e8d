// The recorded instances of the fakes (see Tokens.cs for how these files are compiled): an object
// of a documented class with every property of the class, typed; and, for a CIM class, the members
// a CimInstance has of its own, after its properties, as PowerShell shows them: PSComputerName,
// CimClass, CimInstanceProperties and CimSystemProperties. (A real CimInstance cannot be made here:
// it needs Windows' native library.)
using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Management.Automation;
using System.Reflection;

namespace VelarinFakes
{
    // A documented class: its properties (sorted) with their types as the class table gives them,
    // its keys, the type names of its objects, and for a CIM class its stand-in CimClass and
    // CimSystemProperties (one of each per class, as Windows shares them among its instances).
    public sealed class ClassShape
    {
        public string Key;
        public string[] Names;
        public string[] Types;
        public string[] Keys = new string[0];
        public string[] TypeNames;
        public object CimClass;
        public object CimSystemProperties;
        public bool IsCim { get { return CimClass != null; } }

        public int IndexOf(string name)
        {
            for (int i = 0; i < Names.Length; i++)
                if (WindowsNames.Same(Names[i], name)) return i;
            return -1;
        }
    }

    public static class Recorded
    {
        // An object of a documented class from its recorded values: every property of the class,
        // converted to its type, null when not recorded. A recorded property the class lacks is a
        // fault of the recording.
        public static PSObject NewInstance(ClassShape shape, IDictionary values)
        {
            var typed = new object[shape.Names.Length];
            foreach (DictionaryEntry entry in values)
            {
                int i = shape.IndexOf((string)entry.Key);
                if (i < 0) throw new ArgumentException("recording: " + shape.Key + " has no property " + entry.Key);
                typed[i] = Convert(shape.Types[i], entry.Value);
            }
            return Build(shape, typed);
        }

        // A copy of a CIM instance with only some of its properties (the others null), as WMI answers
        // a query that selects them; its class's keys always come along.
        public static PSObject Select(PSObject instance, ClassShape shape, string[] kept)
        {
            var typed = new object[shape.Names.Length];
            for (int i = 0; i < shape.Names.Length; i++)
            {
                if (WindowsNames.Find(kept, shape.Names[i]) == null && WindowsNames.Find(shape.Keys, shape.Names[i]) == null) continue;
                PSPropertyInfo p = instance.Properties[shape.Names[i]];
                typed[i] = p == null ? null : p.Value;
            }
            return Build(shape, typed);
        }

        private static PSObject Build(ClassShape shape, object[] typed)
        {
            var instance = new PSObject();
            for (int i = 0; i < shape.Names.Length; i++) instance.Properties.Add(new PSNoteProperty(shape.Names[i], typed[i]));
            if (shape.IsCim)
            {
                // A local query's instance: no computer name.
                instance.Properties.Add(new PSNoteProperty("PSComputerName", null));
                instance.Properties.Add(new PSNoteProperty("CimClass", shape.CimClass));
                instance.Properties.Add(new PSNoteProperty("CimInstanceProperties", new InstanceProperties(instance, shape)));
                instance.Properties.Add(new PSNoteProperty("CimSystemProperties", shape.CimSystemProperties));
            }
            for (int i = shape.TypeNames.Length - 1; i >= 0; i--) instance.TypeNames.Insert(0, shape.TypeNames[i]);
            return instance;
        }

        // The CimType (Microsoft.Management.Infrastructure, which this code reaches by name: Add-Type
        // compiles it against .NET and PowerShell only) of a type of the class table.
        public static object CimTypeOf(string type)
        {
            string name;
            switch (type)
            {
                case "string": name = "String"; break;
                case "boolean": name = "Boolean"; break;
                case "uint8": name = "UInt8"; break;
                case "uint16": name = "UInt16"; break;
                case "uint32": name = "UInt32"; break;
                case "uint64": name = "UInt64"; break;
                case "sint32": name = "SInt32"; break;
                case "sint64": name = "SInt64"; break;
                case "datetime": name = "DateTime"; break;
                default: throw new ArgumentException("unknown property type " + type);
            }
            return Enum.Parse(Cim.Type("CimType"), name);
        }

        private static object Convert(string type, object value)
        {
            if (value is PSObject) value = ((PSObject)value).BaseObject;
            if (value == null) return null;
            var invariant = CultureInfo.InvariantCulture;
            switch (type)
            {
                case "string": return System.Convert.ToString(value, invariant);
                case "boolean": return LanguagePrimitives.IsTrue(value);
                case "uint8": return System.Convert.ToByte(value, invariant);
                case "uint16": return System.Convert.ToUInt16(value, invariant);
                case "uint32": return System.Convert.ToUInt32(value, invariant);
                case "uint64": return System.Convert.ToUInt64(value, invariant);
                case "sint32": return System.Convert.ToInt32(value, invariant);
                case "sint64": return System.Convert.ToInt64(value, invariant);
                // Local times, as Windows gives them (an event's TimeCreated, say).
                case "datetime":
                    return DateTime.ParseExact((string)value, "yyyy-MM-dd HH:mm:ss", invariant, DateTimeStyles.AssumeLocal);
            }
            throw new ArgumentException("unknown property type " + type);
        }
    }

    // The stand-in of a CimClass: its name, superclass, the declarations of its properties and
    // methods, and its system properties (the module gives each stand-in type its ToString).
    public static class CimClasses
    {
        public static PSObject Create(ClassShape shape, string nameSpace, string className, IDictionary methods, PSObject superclass,
                                   string serverName)
        {
            var properties = new List<PSObject>();
            for (int i = 0; i < shape.Names.Length; i++)
            {
                string flags = WindowsNames.Find(shape.Keys, shape.Names[i]) != null ? "Property, Key" : "Property";
                properties.Add(StandIn("CimPropertyDeclaration", "Name", shape.Names[i], "Value", null, "CimType", Recorded.CimTypeOf(shape.Types[i]),
                                       "Flags", Enum.Parse(Cim.Type("CimFlags"), flags), "Qualifiers", new object[0], "ReferenceClassName", null));
            }
            var declared = new List<PSObject>();
            if (methods != null)
            {
                var names = new List<string>();
                foreach (object n in methods.Keys) names.Add((string)n);
                names.Sort(StringComparer.OrdinalIgnoreCase);
                foreach (string name in names)
                {
                    var method = (IDictionary)methods[name];
                    var parameters = new List<PSObject>();
                    foreach (string direction in new[] { "In", "Out" })
                    {
                        var given = (IDictionary)method[direction];
                        var parameterNames = new List<string>();
                        foreach (object n in given.Keys) parameterNames.Add((string)n);
                        parameterNames.Sort(StringComparer.OrdinalIgnoreCase);
                        foreach (string p in parameterNames)
                        {
                            parameters.Add(StandIn("CimMethodParameterDeclaration", "Name", p, "CimType", Recorded.CimTypeOf((string)given[p]),
                                                   "Qualifiers", new object[] { direction }, "ReferenceClassName", null));
                        }
                    }
                    declared.Add(StandIn("CimMethodDeclaration", "Name", name, "ReturnType", Recorded.CimTypeOf("uint32"), "Parameters",
                                         parameters.ToArray(), "Qualifiers", new object[0]));
                }
            }
            PSObject system = StandIn("CimSystemProperties", "Namespace", nameSpace, "ServerName", serverName, "ClassName", className, "Path", null);
            return StandIn("CimClass", "CimSuperClassName", superclass == null ? null : superclass.Properties["CimClassName"].Value,
                           "CimSuperClass", superclass, "CimClassProperties", properties.ToArray(), "CimClassQualifiers", new object[0],
                           "CimClassMethods", declared.ToArray(), "CimSystemProperties", system, "CimClassName", className);
        }

        // A custom object standing in for an object of Microsoft.Management.Infrastructure's type.
        private static PSObject StandIn(string type, params object[] members)
        {
            var o = new PSObject();
            for (int i = 0; i < members.Length; i += 2) o.Properties.Add(new PSNoteProperty((string)members[i], members[i + 1]));
            o.TypeNames.Insert(0, "Microsoft.Management.Infrastructure." + type);
            return o;
        }
    }

    // The types of Microsoft.Management.Infrastructure, by name.
    internal static class Cim
    {
        private static readonly Assembly Infrastructure = Assembly.Load("Microsoft.Management.Infrastructure");
        private static readonly MethodInfo Create = Type("CimProperty").GetMethod(
            "Create", new[] { typeof(string), typeof(object), Type("CimType"), Type("CimFlags") });

        public static Type Type(string name) { return Infrastructure.GetType("Microsoft.Management.Infrastructure." + name, true); }

        // A CimProperty (its name, value, CIM type and flags) as the flags' names give them.
        public static object Property(string name, object value, object cimType, string flags)
        {
            return Create.Invoke(null, new[] { name, value, cimType, Enum.Parse(Type("CimFlags"), flags) });
        }
    }

    // A CimInstance's CimInstanceProperties: its properties as CimProperty objects (name, value,
    // CIM type, flags), by position or by name without regard to case, read from the instance when
    // asked, so that they show the values it holds then.
    public sealed class InstanceProperties : IEnumerable
    {
        private readonly PSObject instance;
        private readonly ClassShape shape;

        public InstanceProperties(PSObject instance, ClassShape shape)
        {
            this.instance = instance;
            this.shape = shape;
        }

        public int Count { get { return shape.Names.Length; } }

        public object this[int index] { get { return Property(index); } }

        public object this[string name]
        {
            get
            {
                int i = shape.IndexOf(name);
                return i < 0 ? null : Property(i);
            }
        }

        private object Property(int i)
        {
            string name = shape.Names[i];
            PSPropertyInfo p = instance.Properties[name];
            object value = p == null ? null : p.Value;
            if (value is PSObject) value = ((PSObject)value).BaseObject;
            string flags = "Property, ReadOnly, NotModified";
            if (WindowsNames.Find(shape.Keys, name) != null) flags += ", Key";
            if (value == null) flags += ", NullValue";
            return Cim.Property(name, value, Recorded.CimTypeOf(shape.Types[i]), flags);
        }

        public IEnumerator GetEnumerator()
        {
            for (int i = 0; i < shape.Names.Length; i++) yield return Property(i);
        }

        public override string ToString()
        {
            return "{" + string.Join(", ", shape.Names) + "}";
        }
    }
}
