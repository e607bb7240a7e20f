{ An expression given to a var parameter, which needs a variable. }
procedure Inc2(var x: integer);
begin
  x := x + 2;
end;

var
  a: integer;
begin
  a := 1;
  Inc2(a + 1);
end.
